#pragma once
// The player's paddle: slides along a straight track at the near edge of the
// field, bounces balls by where they touch it, holds them while the magnet
// is on, and changes between five widths.
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/play/collision/oriented_box.h"
#include "port/d3dx9math.h"

namespace krel {
struct material;
}

namespace krel::play {

class ball;

inline constexpr float bat_widths[5] = {0.7f, 0.85f, 1.0f, 1.125f, 1.2f};
inline constexpr int bat_magnet_bit = 1;
inline constexpr int bat_frozen_bit = 2;

struct bat_clip {
  float start = 0.0f;
  float length = 0.0f;
};

// What the game screen hands the bat: its clips in the model's timeline and
// what it is drawn with.
struct bat_model {
  bat_clip clips[3];
  skin_mesh_handle skin;
  const material* skin_material = nullptr;
  texture_handle texture;
  mesh_handle shadow_mesh;
  const material* shadow_material = nullptr;
};

struct bat_bounce {
  vec2 direction;
  float fraction;  // 0 left end .. 1 right end
};

class bat {
 public:
  bat(const D3DXVECTOR3& left_end, const D3DXVECTOR3& right_end, const bat_model& model, time_stamp now);

  D3DXVECTOR3 centre() const;
  oriented_box box() const;
  float line_z() const { return left_end.z; }
  // From a pivot 2 behind the bat line to the point at x on the bat face.
  bat_bounce contact(float x) const;
  void on_ball_contact(const std::shared_ptr<ball>& b, vec2 contact_position, vec2 normal);
  void release_held_balls();
  void reset();
  void change_width_level(int step);
  D3DXMATRIX world_matrix() const;
  // The "powerUp" bone's matrix x world_matrix(), or world_matrix() alone.
  D3DXMATRIX power_up_matrix() const;
  void draw_shadow(const camera_matrices& camera) const;
  void play_animation(int clip_index, bool looping);
  void update(time_stamp now);
  bool magnet() const { return (flags & bat_magnet_bit) != 0; }

  struct held_ball {
    float offset;
    std::shared_ptr<ball> held;
  };

  time_stamp now;
  D3DXVECTOR3 left_end;
  D3DXVECTOR3 right_end;
  float position = 0.0f;
  float width = 1.0f;
  float half_length = 2.15f;
  float half_depth = 0.1f;
  int flags = 0;
  bat_model model;
  std::vector<held_ball> held;
  time_stamp width_change_start = 0;
  time_stamp wobble_start = 0;
  time_stamp clip_start = 0;
  int pending_level = 2;
  int level = 2;
  int power_up_bone = -1;
  int bat_bone = -1;
  float width_at_change = 1.0f;
  float hit_fraction = 0.5f;
  int clip = 0;
  bool loop = true;
  // The "bat" bone's width scale and hit wobble, applied before its
  // animated matrix.
  D3DXMATRIX bat_bone_adjust;
  // Time into the model's timeline of the current pose.
  float pose_time = 0.0f;
  // One matrix per bone of the skinned model.
  std::vector<D3DXMATRIX> palette;
};

}  // namespace krel::play
