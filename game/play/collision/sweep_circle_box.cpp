/*
 * Sweeps a circle against a box using separating axes: the two box axes, the normal to the motion
 * and the line between centres. If there is a gap on some axis at the start, the latest time at
 * which such a gap closes is the contact time. Otherwise the shallowest overlap gives a push out
 * of the box.
 */
#include "game/play/collision/sweep_circle_box.h"

#include <cfloat>
#include <cmath>

namespace krel::play {

namespace {

// Unit vector from the circle to the box centre; (1, 0) when they meet.
vec2 centre_axis(const oriented_box& box, vec2 p) {
  const vec2 k{box.centre.x - p.x, box.centre.y - p.y};
  const float d2 = dot2(k, k);
  if (d2 < 0.0001f) return {1.0f, 0.0f};
  const float len = std::sqrt(d2);
  return {k.x / len, k.y / len};
}

}  // namespace

bool sweep_circle_box(const oriented_box& box, const circle& c, vec2 d, float speed, float time,
                      sweep_result& out) {
  const vec2 p{c.x, c.z};
  const vec2 k = centre_axis(box, p);

  vec2 axes[4];
  int count = 0;
  axes[count++] = box.v;
  axes[count++] = box.u;
  // Motion can't close a gap on this axis, so a circle passing beside the box is rejected by it. A
  // zero direction has no such axis.
  if (dot2(d, d) >= 0.00001f) axes[count++] = {-d.y, d.x};
  axes[count++] = k;

  float entry = FLT_MIN;
  const vec2* entry_axis = nullptr;
  float depth = FLT_MAX;
  const vec2* depth_axis = nullptr;
  bool overlapping = true;

  for (int i = 0; i < count; ++i) {
    const vec2& n = axes[i];
    const interval b = project_box(box, n);
    const float q = dot2(p, n);
    const float gap_high = b.low - (q + c.radius);
    const float gap_low = (q - c.radius) - b.high;
    if (gap_high > 0.0f || gap_low > 0.0f) {
      overlapping = false;
      const float j = dot2(n, d) * speed;
      if (std::fabs(j) <= 0.0001f) return false;
      const float t1 = gap_high / j;
      const float t2 = -gap_low / j;
      // For a box at 2..4, a circle at 0 with radius 0.5 and j = 1, the times are 1.5 and 4.5, and
      // the smaller is the entry. Moving away makes both negative, which is a miss.
      float first = std::fmin(t1, t2);
      if (!(first > 0.0f)) first = std::fmax(t1, t2);
      if (first < 0.0f || first > time) return false;
      if (first > entry) {
        entry = first;
        entry_axis = &n;
      }
      out.velocity = {d.x * speed, d.y * speed};
    } else {
      // Both gaps are zero or negative here, and the one nearer zero is the shorter way out.
      const float m = std::fabs(std::fmax(gap_high, gap_low));
      if (m < depth) {
        depth = m;
        depth_axis = &n;
      }
    }
  }

  if (!overlapping) {
    // An entry below the smallest normal float leaves no axis chosen; the
    // centre axis is the one that points at the box then.
    const vec2 n = entry_axis != nullptr ? *entry_axis : k;
    // The normal points from the box towards the circle, hence against k.
    vec2 normal{-n.x, -n.y};
    if (dot2(n, k) < 0.0f) normal = n;
    out.time = entry;
    out.velocity = {d.x * speed, d.y * speed};
    out.normal = normal;
    return true;
  }
  const vec2 n = depth_axis != nullptr ? *depth_axis : k;
  vec2 push{-n.x, -n.y};
  if (dot2(n, k) < 0.0f) push = n;
  // For a circle that starts in overlap, time holds the depth and velocity the unit push
  // direction, not a contact time and a speed.
  out.time = depth;
  out.velocity = push;
  out.normal = push;
  return true;
}

}  // namespace krel::play
