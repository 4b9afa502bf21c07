#pragma once
// One ball in play: a circle on the ground plane with a unit direction and a
// speed, its powers, its size level and the effects that follow it.
#include <memory>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_handle.h"
#include "game/play/ball/ball_type.h"
#include "game/play/collision/oriented_box.h"
#include "port/d3dx9math.h"

namespace krel {
class particle_manager;
}

namespace krel::play {

inline constexpr float ball_base_radius = 0.4f;
inline constexpr float ball_radius_factor[3] = {0.6f, 1.0f, 1.5f};
inline constexpr float ball_speed_limit = 66.0f;
inline constexpr float ball_acceleration = 0.015f;

class ball {
 public:
  ball(vec2 position, vec2 direction, float speed, std::shared_ptr<const ball_type> type,
       particle_manager* particles);

  void start_effect(time_stamp now);
  // translation (x, 0.5, z)
  D3DXMATRIX world_matrix() const;
  void set_explosive(bool on);
  void set_acid(bool on);
  void start_lost_effect(time_stamp now);
  // Steers (crazy), accelerates and rolls the ball, counts down its lost
  // display and moves its effects along.
  void update_visuals(time_stamp now);
  void set_size_level(int level);
  // Resting on the floor, its texture by its powers.
  void draw(const camera_matrices& camera) const;
  void draw_shadow(const camera_matrices& camera) const;
  // A camera-facing highlight in front of the ball.
  void draw_gloss(const camera_matrices& camera) const;

  vec2 position;
  float radius = ball_base_radius;
  vec2 direction;
  float speed;
  particle_manager* particles;
  std::shared_ptr<const ball_type> type;
  time_stamp effect_start = 0;
  time_stamp last_visual_update = 0;
  time_stamp lost_time = 0;
  time_stamp crazy_reference = 0;
  float speed_at_loss = 0.0f;
  D3DXQUATERNION orientation{0.0f, 0.0f, 0.0f, 1.0f};
  bool moving = true;
  bool acid = false;
  bool explosive = false;
  bool crazy = false;
  int lost_state = 0;  // 0 in play, 1 lost, 2 gone
  int size_level = 1;
  particle_handle own_effect;
  particle_handle explosive_effect;
  particle_handle acid_effect;
  particle_handle lost_effect;
  particle_handle new_effect;  // filled by the game screen for a new ball

  // Scaling by the size factor x world_matrix().
  D3DXMATRIX effect_matrix() const;

  circle shape() const { return {position.x, position.y, radius}; }
};

}  // namespace krel::play
