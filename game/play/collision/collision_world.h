#pragma once
// The shapes play collides with in one frame: bricks, walls and the guard
// band, rebuilt from scratch every step and swept by balls, shots and
// blasts. A bounds test in front of the narrow test keeps sweeps cheap.
#include <vector>

#include "game/play/collision/oriented_box.h"
#include "game/play/collision/sweep_circle_box.h"

namespace krel::play {

class brick;

enum class shape_kind : int { disabled = 0, brick = 1, wall = 2 };

struct bounds2 {
  float min_x, min_z, max_x, max_z;
};

struct collision_shape {
  shape_kind kind = shape_kind::disabled;
  bounds2 bounds{};
  oriented_box box;
  brick* brick_ref = nullptr;  // for brick shapes
  int tag = 0;                 // for walls: which wall, or guard_band_tag

  void compute_bounds();
};

enum class sweep_mode : int { earliest = 1, collect = 2 };

class collision_world {
 public:
  // The guard band's tag; walls are tagged with their index, never negative.
  static constexpr int guard_band_tag = -1;

  collision_world();

  void clear();
  int add_box(const oriented_box& box, int tag);
  int add_brick(const oriented_box& box, brick* b);
  // Disabled shapes are skipped by every later sweep.
  void disable(int index) { shapes_[index].kind = shape_kind::disabled; }

  // True when anything was hit; the nearest hit is kept in the result
  // fields, and in collect mode every shape hit is in hit_list().
  bool sweep(const circle& c, vec2 direction, float speed, float time, sweep_mode mode);

  const collision_shape& result() const { return result_; }
  float result_time() const { return result_time_; }
  vec2 result_normal() const { return result_normal_; }
  vec2 result_velocity() const { return result_velocity_; }
  const std::vector<const collision_shape*>& hit_list() const { return hit_list_; }
  const std::vector<collision_shape>& shapes() const { return shapes_; }
  // Index of a shape handed out by hit_list() or result().
  int index_of(const collision_shape* s) const { return static_cast<int>(s - shapes_.data()); }
  int result_index() const { return result_index_; }

 private:
  int add(shape_kind kind, const oriented_box& box, brick* b, int tag);

  collision_shape result_;
  int result_index_ = -1;
  std::vector<const collision_shape*> hit_list_;
  std::vector<collision_shape> shapes_;
  float result_time_ = 0.0f;
  vec2 result_normal_{0.0f, 0.0f};
  vec2 result_velocity_{0.0f, 0.0f};
};

}  // namespace krel::play
