#pragma once
// A box on the ground plane (x across the field, z along it; a 2-D vector
// holds (x, z) in its x and y). The axes are unit vectors at right angles.
#include "port/d3dx9math.h"

namespace krel::play {

using vec2 = D3DXVECTOR2;

struct oriented_box {
  vec2 centre{0.0f, 0.0f};
  vec2 u{1.0f, 0.0f};
  vec2 v{0.0f, 1.0f};
  float half_u = 0.0f;
  float half_v = 0.0f;

  static oriented_box axis_aligned(vec2 centre, float half_x, float half_z) {
    return {centre, {1.0f, 0.0f}, {0.0f, 1.0f}, half_x, half_z};
  }
  // Corner i relative to the centre; they run (-,-), (-,+), (+,+), (+,-).
  vec2 corner_offset(int i) const {
    const float a = i < 2 ? -1.0f : 1.0f;
    const float b = (i == 1 || i == 2) ? 1.0f : -1.0f;
    return {a * half_u * u.x + b * half_v * v.x, a * half_u * u.y + b * half_v * v.y};
  }
};

struct circle {
  float x = 0.0f;
  float z = 0.0f;
  float radius = 0.0f;
};

struct interval {
  float low;
  float high;
};

inline float dot2(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }

// Corner projections on a unit axis, shifted by the centre's projection.
interval project_box(const oriented_box& box, vec2 axis);
// Touching counts as overlap; depth is min(b1 - a0, a1 - b0).
bool interval_overlap(float a0, float a1, float b0, float b1, float* depth = nullptr);
// Separating axes A.v, A.u, B.v, B.u.
bool boxes_overlap(const oriented_box& a, const oriented_box& b);
// Separating axes box.v, box.u, then circle centre to box centre.
bool box_circle_overlap(const oriented_box& box, const circle& c);

}  // namespace krel::play
