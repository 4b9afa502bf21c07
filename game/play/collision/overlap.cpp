/*
 * Decides whether shapes on the ground plane overlap by looking for an axis on which their
 * projections are apart. project_box() gives a box's interval on an axis and interval_overlap()
 * compares two of them. One separating axis is enough to answer no, so the tests return at the
 * first one found.
 */
#include <algorithm>
#include <cmath>

#include "game/play/collision/oriented_box.h"

namespace krel::play {

interval project_box(const oriented_box& box, vec2 axis) {
  float lo = dot2(box.corner_offset(0), axis);
  float hi = lo;
  for (int i = 1; i < 4; ++i) {
    const float p = dot2(box.corner_offset(i), axis);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  const float c = dot2(box.centre, axis);
  return {lo + c, hi + c};
}

bool interval_overlap(float a0, float a1, float b0, float b1, float* depth) {
  // Written even when there is no overlap: 0..3 against 2..5 gives 1, while 0..1 against 3..4
  // gives -2, the gap as a negative depth.
  if (depth != nullptr) *depth = std::min(b1 - a0, a1 - b0);
  return !(b1 < a0 || a1 < b0);
}

namespace {

// The own box's interval on one of its axes is centre +- its half extent.
bool separated_on_own_axis(const oriented_box& own, vec2 axis, float half, const oriented_box& other) {
  // The box's other axis is at right angles to this one and adds nothing to the projection, so no
  // corners are needed.
  const float c = dot2(own.centre, axis);
  const interval o = project_box(other, axis);
  return !interval_overlap(c - half, c + half, o.low, o.high);
}

}  // namespace

bool boxes_overlap(const oriented_box& a, const oriented_box& b) {
  if (separated_on_own_axis(a, a.v, a.half_v, b)) return false;
  if (separated_on_own_axis(a, a.u, a.half_u, b)) return false;
  if (separated_on_own_axis(b, b.v, b.half_v, a)) return false;
  if (separated_on_own_axis(b, b.u, b.half_u, a)) return false;
  return true;
}

bool box_circle_overlap(const oriented_box& box, const circle& c) {
  const vec2 p{c.x, c.z};
  auto separated = [&](vec2 axis, float box_lo, float box_hi) {
    const float q = dot2(p, axis);
    return !interval_overlap(box_lo, box_hi, q - c.radius, q + c.radius);
  };
  const float cv = dot2(box.centre, box.v);
  if (separated(box.v, cv - box.half_v, cv + box.half_v)) return false;
  const float cu = dot2(box.centre, box.u);
  if (separated(box.u, cu - box.half_u, cu + box.half_u)) return false;
  vec2 k{box.centre.x - c.x, box.centre.y - c.z};
  const float d2 = dot2(k, k);
  // Centres closer than 0.01 give no reliable direction and could divide by zero, so a fixed unit
  // axis stands in.
  if (d2 < 0.0001f) {
    k = {1.0f, 0.0f};
  } else {
    const float len = std::sqrt(d2);
    k = {k.x / len, k.y / len};
  }
  const interval b = project_box(box, k);
  return !separated(k, b.low, b.high);
}

}  // namespace krel::play
