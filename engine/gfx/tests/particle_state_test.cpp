// A particle's birth from the emission block and its state at chosen ages.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/particles/particle_state.h"
#include "port/crt.h"

namespace {

using krel::compute_particle_state;
using krel::particle;
using krel::particle_appearance;

constexpr float pi = 3.14159265358979f;

// The three trailing floats are zero, so size and rotation come from the appearance alone unless a
// test sets the initial values itself.
particle at_rest(float x, float y, float z, float vx = 0, float vy = 0, float vz = 0) {
  return particle{{x, y, z}, {vx, vy, vz}, 0.0f, 0.0f, 0.0f};
}

TEST(particle_state, motion_follows_the_closed_form_of_each_move_type) {
  struct row {
    const char* what;
    int move_type;
    float speed[2];
    float a0[3];
    particle p;
    float x;
    float expected[3];
  };
  // Linear motion is p + v * travel + a0 * x^2 / 2. The slowing row gives 8 * 0.375 = 3 and the
  // accelerated one -4 * 1 / 2 = -2. Spherical rows store a start angle and a radius in
  // position[0] and position[2]. In the turning row both angles start at 0 and reach 90 and 180
  // degrees, so x is 2 * sin 90 * cos 180 = -2. The 55 would move the result if it were read as an
  // angle.
  const row rows[] = {
      {"linear at birth", 0, {1, 1}, {0, 0, 0}, at_rest(1, 2, 3, 4, 0, 0), 0.0f, {1, 2, 3}},
      {"linear halfway", 0, {1, 1}, {0, 0, 0}, at_rest(1, 2, 3, 4, 0, 0), 0.5f, {3, 2, 3}},
      // speed 1 -> 0: travel x - x^2 / 2, 0.375 at 0.5
      {"slowing down", 0, {1, 0}, {0, 0, 0}, at_rest(0, 0, 0, 0, 8, 0), 0.5f, {0, 3, 0}},
      {"accelerated", 0, {1, 1}, {0, -4, 0}, at_rest(0, 0, 0), 1.0f, {0, -2, 0}},
      // both angles start from the first stored value; a0 plays no part
      {"spherical at birth", 1, {1, 1}, {0, 0, 0}, at_rest(90, 0, 2, 0, 0, 0), 0.0f, {0, 2, 0}},
      {"spherical turning", 1, {1, 1}, {9, 9, 9}, at_rest(0, 55, 2, 90, 180, 0), 1.0f, {-2, 0, 0}},
  };
  for (const row& r : rows) {
    particle_appearance a;
    a.move_type = r.move_type;
    a.speed[0] = r.speed[0], a.speed[1] = r.speed[1];
    for (int i = 0; i < 3; ++i) a.a0[i] = r.a0[i];
    const auto s = compute_particle_state(a, r.p, r.x);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.position[i], r.expected[i], 1e-4f) << r.what << " axis " << i;
  }
}

// Colour runs from c0 to c1 up to the key and from c1 to c2 after it. With the key at 0.5, age
// 0.25 is half-way to c1: alpha 0.75 * 255 = 191.25 gives BF, and red and green 127.5 round up to
// 80.
TEST(particle_state, colour_runs_through_the_mid_key) {
  particle_appearance a;
  const float c[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}};
  std::copy(&c[0][0], &c[0][0] + 12, &a.color[0][0]);
  struct row {
    float k, x;
    std::uint32_t colour;
  };
  const row rows[] = {
      {0.5f, 0.0f, 0xFFFF0000u},   {0.5f, 0.25f, 0xBF808000u}, {0.5f, 0.5f, 0x8000FF00u},
      {0.5f, 0.75f, 0x40008080u},  {0.25f, 0.25f, 0x8000FF00u},
      {0.0f, 0.0f, 0x8000FF00u},   // a mid key of 0 runs c1 to c2: c0 is never seen
      {0.0f, 0.5f, 0x40008080u},
  };
  for (const row& r : rows) {
    a.color_mid_k = r.k;
    EXPECT_EQ(compute_particle_state(a, at_rest(0, 0, 0), r.x).color, r.colour) << r.k << " at " << r.x;
  }
}

// The appearance's rotation is in degrees, while the particle's own start rotation is already in
// radians. Both that and the initial scale are added to the interpolated value: at 0.5 the scale
// is 2 + 0.5 = 2.5.
TEST(particle_state, size_rotation_aspect_and_frame_move_linearly_over_the_life) {
  particle_appearance a;
  a.scale[0] = 1, a.scale[1] = 3;
  a.rotation[0] = 0, a.rotation[1] = 180;
  a.aspect[0] = 2, a.aspect[1] = 1;
  a.texture[0] = 2, a.texture[1] = 6;
  particle p = at_rest(0, 0, 0);
  p.initial_scale = 0.5f;
  p.initial_rotation = 0.25f;
  // Frames round to the nearest: 2 + 4 * 0.6 = 4.4 shows frame 4, and 2 + 4 * 0.99 = 5.96 shows
  // frame 6, where truncation would give 5.
  const struct {
    float x, scale, rotation, aspect;
    int frame;
  } rows[] = {{0.0f, 1.5f, 0.25f, 2.0f, 2}, {0.5f, 2.5f, pi / 2 + 0.25f, 1.5f, 4}, {0.6f, 2.7f, 0.6f * pi + 0.25f, 1.4f, 4},
              {0.99f, 3.48f, 0.99f * pi + 0.25f, 1.01f, 6}};
  for (const auto& r : rows) {
    const auto s = compute_particle_state(a, p, r.x);
    EXPECT_NEAR(s.scale, r.scale, 1e-4f) << r.x;
    EXPECT_NEAR(s.rotation, r.rotation, 1e-4f) << r.x;
    EXPECT_NEAR(s.aspect, r.aspect, 1e-4f) << r.x;
    EXPECT_EQ(s.frame, r.frame) << r.x;
  }
  a.texture[0] = a.texture[1] = 5;
  EXPECT_EQ(compute_particle_state(a, p, 0.7f).frame, 5);
}

// Input outside 0..1 is clamped, the rest is scaled by 255 and rounded: 0.5 gives 127.5 and so
// 128, 0.001 gives 0.255 and so 0.
TEST(particle_state, colour_channels_round_and_clamp_the_same_way_everywhere) {
  EXPECT_EQ(krel::color_channel_byte(1.5f), 255);
  EXPECT_EQ(krel::color_channel_byte(-0.1f), 0);
  EXPECT_EQ(krel::color_channel_byte(0.5f), 128);
  EXPECT_EQ(krel::color_channel_byte(0.001f), 0);
}

TEST(particle_birth, each_emission_shape_places_and_launches_inside_its_bounds) {
  krel::particle_emission e;
  e.p0[0] = -1, e.p0[1] = 0, e.p0[2] = 2;
  e.p1[0] = 1, e.p1[1] = 0, e.p1[2] = 4;
  e.v0[0] = 1, e.v0[1] = 2, e.v0[2] = 3;
  e.v1[0] = 2, e.v1[1] = 5, e.v1[2] = 3;
  e.emit_offset[1] = 10;
  // Positions and speeds are random draws, so the bounds are checked over 50 births. The three
  // shapes share one emission block, and each pass has to leave it as the box case expects it.
  for (int i = 0; i < 50; ++i) {
    particle p{};
    e.emit_position = 0, e.emit_velocity = 0;
    krel::init_particle(e, p);
    EXPECT_TRUE(p.position[0] >= -1 && p.position[0] <= 1 && p.position[2] >= 2 && p.position[2] <= 4);
    EXPECT_FLOAT_EQ(p.position[1], 10.0f);  // offset added
    EXPECT_TRUE(p.velocity[0] >= 1 && p.velocity[0] <= 2 && p.velocity[1] >= 2 && p.velocity[1] <= 5);

    // Segment: on the line from p0 to p1; outward from its middle at 2..5.
    e.emit_position = 3, e.emit_velocity = 1;
    e.emit_offset[1] = 0;
    krel::init_particle(e, p);
    // From (-1, 0, 2) to (1, 0, 4), x and z grow by the same amount, so z - 3 equals x along the
    // whole segment.
    EXPECT_NEAR(p.position[2] - 3.0f, p.position[0], 1e-5f);
    const float speed = std::sqrt(p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1] + p.velocity[2] * p.velocity[2]);
    // Close to the middle the outward direction has almost no length, so speed and direction are
    // checked only away from it. The bounds 2 and 5 are the second components of v0 and v1.
    if (std::fabs(p.position[0]) > 0.001f) {
      EXPECT_TRUE(speed >= 2 - 1e-4f && speed <= 5 + 1e-4f) << speed;
      EXPECT_GT(p.velocity[0] * p.position[0], 0.0f);  // pointing away from the middle
    }

    // Shell of radius 0.5..1 around p0, inward.
    e.emit_position = 1, e.emit_velocity = 2;
    // For a shell the first two components of p1 serve as its radii instead of a corner. The
    // offset is still 0 from the segment case, so the distance to p0 is the radius itself.
    e.p1[0] = 1, e.p1[1] = 0.5f;
    e.emit_params[0] = 0, e.emit_params[1] = 180, e.emit_params[2] = 0, e.emit_params[3] = 360;
    krel::init_particle(e, p);
    const float d[3] = {p.position[0] - e.p0[0], p.position[1] - e.p0[1], p.position[2] - e.p0[2]};
    const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_TRUE(r >= 0.5f - 1e-4f && r <= 1 + 1e-4f) << r;
    // A negative dot product of the offset from p0 and the velocity means the particle heads back
    // towards the centre.
    EXPECT_LT(d[0] * p.velocity[0] + d[1] * p.velocity[1] + d[2] * p.velocity[2], 0.0f);
    // Restores the box for the next pass. With p1[1] left at 0.5 the box would have height, and y
    // would no longer be exactly 10.
    e.p1[0] = 1, e.p1[1] = 0;
    e.emit_offset[1] = 10;
  }
  // Exactly p0 and v0; at the centre an outward launch falls back to v0.
  particle p{};
  e.emit_position = 2, e.emit_velocity = 1;
  e.emit_offset[1] = 0;
  // With p1 equal to p0 the middle falls on the birth point, which leaves no outward direction to
  // launch in.
  e.p1[0] = -1, e.p1[1] = 0, e.p1[2] = 2;
  krel::init_particle(e, p);
  EXPECT_EQ(p.position[0], -1.0f);
  EXPECT_EQ(p.velocity[1], 2.0f);
}

TEST(particle_birth, initial_rotation_is_in_radians_and_draws_follow_the_game_generator) {
  krel::particle_emission e;
  // Equal lower and upper bounds take the chance out of the draw, so exact values can be expected.
  e.initial_rotation[0] = 90, e.initial_rotation[1] = 90;
  e.initial_scale[0] = 2, e.initial_scale[1] = 2;
  particle p{};
  krel::init_particle(e, p);
  EXPECT_NEAR(p.initial_rotation, pi / 2, 1e-5f);
  EXPECT_EQ(p.initial_scale, 2.0f);

  e.emit_position = 0;
  e.p1[0] = 1;
  port::srand(7);
  particle a{}, b{};
  krel::init_particle(e, a);
  // Seeding again puts the generator back where it stood for a, so b gets the same draws. Without
  // it b would carry on from where a stopped.
  port::srand(7);
  krel::init_particle(e, b);
  EXPECT_EQ(a.position[0], b.position[0]);
}

}  // namespace
