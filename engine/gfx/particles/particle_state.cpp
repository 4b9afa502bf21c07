/*
 * Gives a newborn particle its random values and works out its look at a normalised age.
 * init_particle makes all the random draws, once per birth; compute_particle_state only reads the
 * particle and the appearance, so the same inputs give the same state and ages can be asked for in
 * any order.
 */
#include "engine/gfx/particles/particle_state.h"

#include <cmath>

#include "engine/core/random.h"

namespace krel {
namespace {

constexpr float degrees = 3.14159265358979f / 180.0f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

std::uint8_t color_channel_byte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

void init_particle(const particle_emission& e, particle& p) {
  float* pos = p.position;
  // 0 picks a point in the box between p0 and p1, 1 a point in a spherical shell around p0, 2 is
  // p0 itself, and other values pick a point on the segment from p0 to p1.
  switch (e.emit_position) {
    case 0:
      for (int i = 0; i < 3; ++i) pos[i] = e.p0[i] + random_float(e.p1[i] - e.p0[i]);
      break;
    case 1: {
      // p1[1] is the inner radius as a fraction of the outer one: p1 = {10, 0.5} gives radii
      // between 5 and 10.
      const float inner = e.p1[0] * e.p1[1];
      const float radius = inner + random_float(e.p1[0] - inner);
      const float theta = (e.emit_params[0] + random_float(e.emit_params[1] - e.emit_params[0])) * degrees;
      const float phi = (e.emit_params[2] + random_float(e.emit_params[3] - e.emit_params[2])) * degrees;
      pos[0] = e.p0[0] + radius * std::sin(theta) * std::cos(phi);
      pos[1] = e.p0[1] + radius * std::sin(theta) * std::sin(phi);
      pos[2] = e.p0[2] + radius * std::cos(theta);
      break;
    }
    case 2:
      for (int i = 0; i < 3; ++i) pos[i] = e.p0[i];
      break;
    default: {
      // One t shared by the three axes keeps the point on the line; a draw per axis would fill the
      // box instead.
      const float t = random_float(1.0f);
      for (int i = 0; i < 3; ++i) pos[i] = e.p0[i] + t * (e.p1[i] - e.p0[i]);
      break;
    }
  }
  for (int i = 0; i < 3; ++i) pos[i] += e.emit_offset[i];

  float* vel = p.velocity;
  switch (e.emit_velocity) {
    case 0:
      for (int i = 0; i < 3; ++i) vel[i] = e.v0[i] + random_float(e.v1[i] - e.v0[i]);
      break;
    case 1:
    case 2: {
      float centre[3];
      // For the shell the centre is p0, otherwise the midpoint of p0 and p1. emit_offset is in pos
      // but not in the centre, so it affects the direction.
      for (int i = 0; i < 3; ++i) centre[i] = e.emit_position == 1 ? e.p0[i] : (e.p0[i] + e.p1[i]) * 0.5f;
      float d[3];
      for (int i = 0; i < 3; ++i) d[i] = e.emit_velocity == 1 ? pos[i] - centre[i] : centre[i] - pos[i];
      const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // Too close to the centre there is no usable direction to divide by, so v0 serves as the
      // whole velocity.
      if (len <= 0.0001f) {
        for (int i = 0; i < 3; ++i) vel[i] = e.v0[i];
      } else {
        const float speed = e.v1[0] + random_float(e.v1[1] - e.v1[0]);
        for (int i = 0; i < 3; ++i) vel[i] = d[i] / len * speed;
      }
      break;
    }
    default:
      for (int i = 0; i < 3; ++i) vel[i] = e.v0[i];
      break;
  }

  p.initial_rotation =
      (e.initial_rotation[0] + random_float(e.initial_rotation[1] - e.initial_rotation[0])) * degrees;
  p.initial_scale = e.initial_scale[0] + random_float(e.initial_scale[1] - e.initial_scale[0]);
}

particle_state compute_particle_state(const particle_appearance& a, const particle& p, float x) {
  particle_state s{};
  const float s0 = a.speed[0], s1 = a.speed[1];
  if (a.move_type == 1) {
    // Both angles start from the first stored value.
    const float theta = (p.position[0] + x * (s0 * p.velocity[0] + (s1 - s0) * p.velocity[0] * x / 2)) * degrees;
    const float phi = (p.position[0] + x * (s0 * p.velocity[1] + (s1 - s0) * p.velocity[1] * x / 2)) * degrees;
    const float r = p.position[2];
    s.position[0] = r * std::sin(theta) * std::cos(phi);
    s.position[1] = r * std::sin(theta) * std::sin(phi);
    s.position[2] = r * std::cos(theta);
  } else {
    // Integral of a speed factor going linearly from s0 to s1: with 1 and 0 the travel at x = 1 is
    // 0.5. Since x is a share of the lifetime, velocity counts per lifetime, not per second.
    const float travel = s0 * x + (s1 - s0) * x * x / 2;
    for (int i = 0; i < 3; ++i) s.position[i] = p.position[i] + p.velocity[i] * travel + a.a0[i] * x * x / 2;
  }

  const int first = a.texture[0], last = a.texture[1];
  // Rounds to the nearest frame: for 0 to 3, x = 0.5 gives floor(1.5 + 0.5) = 2. The first and
  // last frames show for half as long as the others.
  s.frame = last == first ? first : static_cast<int>(std::floor(first + (last - first) * x + 0.5f));

  const float k = a.color_mid_k;
  const float* from;
  const float* to;
  float t;
  // Without a first segment, x / k would divide by zero. Otherwise the colour passes color[1] at x
  // = k: with k = 0.25, x = 0.625 is halfway from color[1] to color[2].
  if (k <= 1e-6f) {
    from = a.color[1], to = a.color[2], t = x;
  } else if (x < k) {
    from = a.color[0], to = a.color[1], t = x / k;
  } else {
    from = a.color[1], to = a.color[2], t = (x - k) / (1 - k);
  }
  const std::uint32_t r = color_channel_byte(lerp(from[0], to[0], t));
  const std::uint32_t g = color_channel_byte(lerp(from[1], to[1], t));
  const std::uint32_t b = color_channel_byte(lerp(from[2], to[2], t));
  const std::uint32_t al = color_channel_byte(lerp(from[3], to[3], t));
  s.color = (al << 24) | (r << 16) | (g << 8) | b;

  s.rotation = ((1 - x) * a.rotation[0] + x * a.rotation[1]) * degrees + p.initial_rotation;
  s.scale = (1 - x) * a.scale[0] + x * a.scale[1] + p.initial_scale;
  s.aspect = (1 - x) * a.aspect[0] + x * a.aspect[1];
  return s;
}

}  // namespace krel
