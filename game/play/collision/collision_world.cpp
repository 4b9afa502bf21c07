/*
 * Holds the frame's shapes in one array and finds what a moving circle meets among them. Callers
 * clear, add shapes and then sweep; each sweep rejects shapes by bounds before running the exact
 * test. Results and hit-list entries refer back into the array by index or pointer.
 */
#include "game/play/collision/collision_world.h"

#include <algorithm>
#include <cfloat>

namespace krel::play {

void collision_shape::compute_bounds() {
  vec2 lo = box.corner_offset(0);
  vec2 hi = lo;
  for (int i = 1; i < 4; ++i) {
    const vec2 c = box.corner_offset(i);
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // Corner offsets are relative to the centre, so it is added once at the end; y of a vec2 is z
  // here.
  bounds = {lo.x + box.centre.x, lo.y + box.centre.y, hi.x + box.centre.x, hi.y + box.centre.y};
}

// A normal level allocates once per frame at most.
collision_world::collision_world() {
  shapes_.reserve(512);
  hit_list_.reserve(512);
}

void collision_world::clear() {
  shapes_.clear();
  hit_list_.clear();
  result_index_ = -1;
}

// The returned index stays good for disable() until clear(). Adding may move the array, which
// invalidates pointers from an earlier hit_list().
int collision_world::add(shape_kind kind, const oriented_box& box, brick* b, int tag) {
  collision_shape s;
  s.kind = kind;
  s.box = box;
  s.brick_ref = b;
  s.tag = tag;
  s.compute_bounds();
  shapes_.push_back(s);
  return static_cast<int>(shapes_.size()) - 1;
}

int collision_world::add_box(const oriented_box& box, int tag) { return add(shape_kind::wall, box, nullptr, tag); }

int collision_world::add_brick(const oriented_box& box, brick* b) { return add(shape_kind::brick, box, b, 0); }

bool collision_world::sweep(const circle& c, vec2 d, float speed, float time, sweep_mode mode) {
  const float ex = c.x + d.x * speed * time;
  const float ez = c.z + d.y * speed * time;
  // Covers the circle at both ends of its path. From x = 1 with radius 0.5, moving 1 along x, it
  // spans 0.5 to 2.5.
  const bounds2 swept{std::min(c.x, ex) - c.radius, std::min(c.z, ez) - c.radius, std::max(c.x, ex) + c.radius,
                      std::max(c.z, ez) + c.radius};
  if (mode == sweep_mode::collect) hit_list_.clear();

  float nearest = FLT_MAX;
  int nearest_index = -1;
  sweep_result nearest_hit;
  const int n = static_cast<int>(shapes_.size());
  for (int i = 0; i < n; ++i) {
    const collision_shape& s = shapes_[i];
    if (s.kind == shape_kind::disabled) continue;
    if (s.bounds.max_x < swept.min_x || swept.max_x < s.bounds.min_x || s.bounds.max_z < swept.min_z ||
        swept.max_z < s.bounds.min_z)
      continue;
    sweep_result r;
    if (!sweep_circle_box(s.box, c, d, speed, time, r)) continue;
    // Collected in the order the shapes were added, not by time.
    if (mode == sweep_mode::collect) hit_list_.push_back(&s);
    // On equal times the shape added first wins.
    if (r.time < nearest) {
      nearest = r.time;
      nearest_index = i;
      nearest_hit = r;
    }
  }
  // A miss leaves the previous result fields in place, so they mean something only after a true
  // return.
  if (nearest_index < 0) return false;
  result_time_ = nearest;
  result_normal_ = nearest_hit.normal;
  result_velocity_ = nearest_hit.velocity;
  result_ = shapes_[nearest_index];
  result_index_ = nearest_index;
  return true;
}

}  // namespace krel::play
