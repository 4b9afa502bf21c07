#pragma once
// One falling bonus carrier: it hops in after the drop, bounces off the
// walls, falls toward the bat and hands over its effect when caught.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "game/play/bonus/carrier_config.h"
#include "game/play/collision/oriented_box.h"
#include "game/play/collision/sweep_circle_box.h"

namespace krel::play {

class arena;
class bonus_effect;

// The earliest touch of the swept circle over the boxes, improving on
// best.time; true only when a box was touched inside that time.
bool nearest_hit(const std::vector<oriented_box>& walls, const circle& c, vec2 direction, float speed,
                 float time, sweep_result& best);

inline constexpr float carrier_fade_seconds = 0.3f;
// A carrier that has come no nearer the bat for this long is missed: a
// bouncing carrier can come to rest on a wall between its brick and the bat
// (an island's far side), and the end of a level waits for every carrier.
inline constexpr float carrier_stall_seconds = 4.0f;

class bonus_carrier {
 public:
  bonus_carrier(std::shared_ptr<bonus_carrier_visual> look, vec2 position, std::shared_ptr<bonus_effect> effect,
                int kind, arena* owner);

  void update(time_stamp now, const std::vector<oriented_box>& walls);
  // The catch test against the box below the bat, swept over the time
  // since the last update.
  bool hits(time_stamp now, const oriented_box& box);
  // Scaled in over its first 0.3 s, standing at its hop height.
  D3DXMATRIX world_matrix() const;
  void draw(const camera_matrices& camera) const;
  void start_fading() {
    fading = true;
    fade_start_time = last_update_time;
  }
  const std::shared_ptr<bonus_effect>& effect() const { return effect_; }

  time_stamp last_update_time = 0;
  time_stamp creation_time = 0;
  time_stamp fade_start_time = 0;
  arena* owner;
  int kind;
  std::shared_ptr<bonus_carrier_visual> visual;
  vec2 position;
  vec2 velocity;
  bool fading = false;
  // The nearest it has come to the bat (lowest z) and when.
  float nearest_z = std::numeric_limits<float>::max();
  time_stamp nearer_since = 0;
  float height = 0.5f;
  float scale = 0.0f;
  std::vector<D3DXMATRIX> pose;

 private:
  std::shared_ptr<bonus_effect> effect_;
};

bool is_score_blob(const bonus_carrier& c);

}  // namespace krel::play
