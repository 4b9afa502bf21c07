/*
 * Tests the collision geometry from single shapes up to a whole world. Oriented boxes are checked
 * first for corners, projection and overlap, then sweep_circle_box for the time, normal and
 * velocity it reports, and last collision_world, which runs such sweeps over many boxes and picks
 * the nearest hit. Most tests are tables of named rows, so a failure prints the case it belongs
 * to. A vec2's y is the field's z, which is why both names appear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/collision/collision_world.h"
#include "game/play/collision/oriented_box.h"
#include "game/play/collision/sweep_circle_box.h"

namespace krel::play {
namespace {

const float k_half_sqrt2 = std::sqrt(0.5f);

oriented_box unit_box() { return oriented_box::axis_aligned({0.0f, 0.0f}, 1.0f, 1.0f); }

// The unit box turned by 45 degrees. Its corners lie on the axes at a distance of about 1.414,
// while its faces stay 1 away from the centre.
oriented_box turned_box() {
  return {{0.0f, 0.0f}, {k_half_sqrt2, k_half_sqrt2}, {-k_half_sqrt2, k_half_sqrt2}, 1.0f, 1.0f};
}

TEST(oriented_box, corners_run_round_the_box) {
  const oriented_box b = oriented_box::axis_aligned({2.0f, 3.0f}, 1.0f, 0.5f);
  // The offsets are relative to the centre, so the box's position of (2, 3) must not appear in
  // them; the projection below does include it and gives 2 - 1 to 2 + 1.
  const vec2 want[4] = {{-1.0f, -0.5f}, {-1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, -0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.corner_offset(i).x, want[i].x) << i;
    EXPECT_EQ(b.corner_offset(i).y, want[i].y) << i;
  }
  const interval on_x = project_box(b, {1.0f, 0.0f});
  EXPECT_EQ(on_x.low, 1.0f);
  EXPECT_EQ(on_x.high, 3.0f);
}

TEST(box_circle_overlap, corners_edges_and_inside) {
  struct row {
    const char* what;
    oriented_box box;
    circle c;
    bool overlaps;
  };
  // The corner rows differ in true distance: from (1.3, 1.3) it is 0.424 to the corner, within
  // 0.5, and from (1.4, 1.4) it is 0.566. For the turned box the corner at 1.414 is 0.486 away
  // from 1.9 and 0.536 away from 1.95.
  const row rows[] = {
      {"edge, touching", unit_box(), {1.5f, 0.0f, 0.5f}, true},
      {"edge, clear", unit_box(), {1.6f, 0.0f, 0.5f}, false},
      {"corner, within the radius", unit_box(), {1.3f, 1.3f, 0.5f}, true},
      // Inside the corner square of the axes but farther than r from the corner.
      {"corner, off the diagonal", unit_box(), {1.4f, 1.4f, 0.5f}, false},
      {"inside", unit_box(), {0.2f, -0.3f, 0.5f}, true},
      {"on the centre", unit_box(), {0.0f, 0.0f, 0.1f}, true},
      {"turned box, near its corner", turned_box(), {1.9f, 0.0f, 0.5f}, true},
      {"turned box, past its corner", turned_box(), {1.95f, 0.0f, 0.5f}, false},
      {"turned box, beside its face", turned_box(), {0.8f, 0.8f, 0.25f}, true},
      {"turned box, clear of its face", turned_box(), {1.0f, 1.0f, 0.25f}, false},
  };
  for (const row& r : rows) EXPECT_EQ(box_circle_overlap(r.box, r.c), r.overlaps) << r.what;
}

TEST(boxes_overlap, separating_axes_of_both_boxes) {
  const oriented_box a = unit_box();
  struct row {
    const char* what;
    oriented_box b;
    bool overlaps;
  };
  // In the gap row the boxes overlap on x, since 2.3 - 1.414 is less than 1. Along the diagonal
  // the centres are 3.253 apart and the half widths reach only 1.414 + 1, so testing one box's
  // axes is not enough.
  const row rows[] = {
      {"faces touching", oriented_box::axis_aligned({2.0f, 0.0f}, 1.0f, 1.0f), true},
      {"apart", oriented_box::axis_aligned({2.01f, 0.0f}, 1.0f, 1.0f), false},
      {"nested", oriented_box::axis_aligned({0.1f, 0.1f}, 0.2f, 0.2f), true},
      // Separated only on the turned box's own axis.
      {"turned, corner to corner gap", {{2.3f, 2.3f}, turned_box().u, turned_box().v, 1.0f, 1.0f}, false},
      {"turned, corner into face", {{2.3f, 0.0f}, turned_box().u, turned_box().v, 1.0f, 1.0f}, true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(boxes_overlap(a, r.b), r.overlaps) << r.what;
    // The answer may not depend on which box comes first.
    EXPECT_EQ(boxes_overlap(r.b, a), r.overlaps) << r.what << " (swapped)";
  }
}

TEST(sweep_circle_box, entry_times_and_misses) {
  // A box at z = 5 and a ball of radius 0.5 moving up the field at 10.
  const oriented_box box = oriented_box::axis_aligned({0.0f, 5.0f}, 1.0f, 1.0f);
  struct row {
    const char* what;
    circle c;
    vec2 d;
    float time;
    bool hit;
    float t;
  };
  // The box's near face is at 4, so contact comes with the ball's centre at 3.5: from -1.5 that is
  // 5 / 10 = 0.5, from -6.6 it is 1.01. The graze uses the axis from the starting point to the
  // box's centre, 5.220 long: less 1.245 for the box and 0.5 for the ball, 3.475 remains, covered
  // at 9.578 per second, about 0.3628.
  const row rows[] = {
      {"touching at the start", {0.0f, 3.5f, 0.5f}, {0.0f, 1.0f}, 1.0f, true, 0.0f},
      {"mid-way", {0.0f, -1.5f, 0.5f}, {0.0f, 1.0f}, 1.0f, true, 0.5f},
      {"just past the frame", {0.0f, -6.6f, 0.5f}, {0.0f, 1.0f}, 1.0f, false, 0.0f},
      {"just past 1 with a longer frame", {0.0f, -6.6f, 0.5f}, {0.0f, 1.0f}, 1.02f, true, 1.01f},
      {"moving away", {0.0f, 0.0f, 0.5f}, {0.0f, -1.0f}, 1.0f, false, 0.0f},
      {"parallel beside the side", {1.51f, 0.0f, 0.5f}, {0.0f, 1.0f}, 1.0f, false, 0.0f},
      // Touching counts: a tangent graze enters on the centre axis a little
      // after the face would be reached.
      {"tangent graze", {1.5f, 0.0f, 0.5f}, {0.0f, 1.0f}, 1.0f, true, 0.36280f},
  };
  for (const row& r : rows) {
    sweep_result out;
    ASSERT_EQ(sweep_circle_box(box, r.c, r.d, 10.0f, r.time, out), r.hit) << r.what;
    // On a miss the result is not looked at, so those rows carry a dummy time.
    if (!r.hit) continue;
    EXPECT_NEAR(out.time, r.t, 2e-5f) << r.what;
    EXPECT_EQ(out.velocity.x, 0.0f) << r.what;
  }

  sweep_result straight;
  ASSERT_TRUE(sweep_circle_box(box, {0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, 10.0f, 1.0f, straight));
  EXPECT_FLOAT_EQ(straight.time, 0.35f);
  EXPECT_EQ(straight.normal.x, 0.0f);
  EXPECT_EQ(straight.normal.y, -1.0f);  // from the box towards the ball
  // The velocity is the incoming one, direction times speed; it is not reflected here.
  EXPECT_EQ(straight.velocity.y, 10.0f);
}

// When the circle starts inside, the result's fields change their meaning: time holds the depth to
// push out, and normal and velocity both hold the unit push direction. The depth can exceed the
// frame time, as 1.2 does here with a frame of 1, so a caller must not take it for a moment within
// the frame.
TEST(sweep_circle_box, starting_inside_reports_the_push_out) {
  const oriented_box box = oriented_box::axis_aligned({0.0f, 5.0f}, 1.0f, 1.0f);
  struct row {
    const char* what;
    circle c;
    float depth;
    vec2 push;
  };
  // The low-side row gives 4.2 - 4 + 0.5 = 0.7 towards the lower face.
  const row rows[] = {
      // The +x face is nearest: 1 - 0.3 + 0.5.
      {"off centre", {0.3f, 5.2f, 0.5f}, 1.2f, {1.0f, 0.0f}},
      {"low side", {0.0f, 4.2f, 0.5f}, 0.7f, {0.0f, -1.0f}},
      // On the centre the centre axis is (1, 0); all depths tie, the first
      // axis (v) is kept, and being square to (1, 0) its sign is not turned.
      {"on the centre", {0.0f, 5.0f, 0.5f}, 1.5f, {0.0f, -1.0f}},
  };
  for (const row& r : rows) {
    sweep_result out;
    ASSERT_TRUE(sweep_circle_box(box, r.c, {0.0f, 1.0f}, 10.0f, 1.0f, out)) << r.what;
    EXPECT_NEAR(out.time, r.depth, 1e-6f) << r.what;
    EXPECT_EQ(out.normal.x, r.push.x) << r.what;
    EXPECT_EQ(out.normal.y, r.push.y) << r.what;
    EXPECT_EQ(out.velocity.x, r.push.x) << r.what;
    EXPECT_EQ(out.velocity.y, r.push.y) << r.what;
  }
}

TEST(sweep_circle_box, turned_box_reflects_off_its_face) {
  // A ball moving along -x meets the turned box's corner region head on;
  // the normal points back at the ball.
  sweep_result out;
  // The corner facing the ball is at x = 1.414, so they meet after about (5 - 1.414 - 0.5) / 10 =
  // 0.31 s, well inside the frame.
  ASSERT_TRUE(sweep_circle_box(turned_box(), {5.0f, 0.0f, 0.5f}, {-1.0f, 0.0f}, 10.0f, 1.0f, out));
  EXPECT_GT(out.normal.x, 0.0f);
  EXPECT_GT(out.time, 0.0f);
  EXPECT_LT(out.time, 1.0f);
}

class world_test : public ::testing::Test {
 protected:
  collision_world world;
};

TEST_F(world_test, collect_mode_finds_a_row_and_reports_the_nearest) {
  // The boxes are added out of order of distance, so the insertion order of the hit list and the
  // nearest hit cannot be confused. The box tagged 3 was added second, hence index 1, and is
  // reached after 3.5 / 20 = 0.175 s.
  world.add_box(oriented_box::axis_aligned({0.0f, 11.0f}, 1.0f, 1.0f), 7);
  world.add_box(oriented_box::axis_aligned({0.0f, 5.0f}, 1.0f, 1.0f), 3);
  world.add_box(oriented_box::axis_aligned({0.0f, 8.0f}, 1.0f, 1.0f), 5);
  world.add_box(oriented_box::axis_aligned({9.0f, 8.0f}, 1.0f, 1.0f), 9);  // off the path
  ASSERT_TRUE(world.sweep({0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, 20.0f, 1.0f, sweep_mode::collect));
  ASSERT_EQ(world.hit_list().size(), 3u);
  EXPECT_EQ(world.hit_list()[0]->tag, 7);  // insertion order
  EXPECT_EQ(world.result().tag, 3);
  EXPECT_EQ(world.result_index(), 1);
  EXPECT_FLOAT_EQ(world.result_time(), 0.175f);

  // Earliest mode leaves the collected list alone.
  ASSERT_TRUE(world.sweep({0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, 20.0f, 1.0f, sweep_mode::earliest));
  EXPECT_EQ(world.hit_list().size(), 3u);
}

TEST_F(world_test, disabled_shapes_are_never_hit) {
  const int i = world.add_box(unit_box(), 0);
  // add_box returns the index that disable takes. The circle starts at the centre of this box, so
  // it would surely be hit if the box still took part.
  world.disable(i);
  EXPECT_FALSE(world.sweep({0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, 1.0f, 1.0f, sweep_mode::collect));
  EXPECT_TRUE(world.hit_list().empty());
}

TEST_F(world_test, touching_bounds_reach_the_narrow_test) {
  // The swept bounds end at z = 4, where the box's bounds begin.
  world.add_box(oriented_box::axis_aligned({0.0f, 5.0f}, 1.0f, 1.0f), 0);
  // The centre travels 3.5 and the radius adds 0.5, which reaches exactly 4. Contact falls on the
  // very end of the frame, time 1.0, and still counts; a strict comparison of the bounds would
  // lose it.
  ASSERT_TRUE(world.sweep({0.0f, 0.0f, 0.5f}, {0.0f, 1.0f}, 3.5f, 1.0f, sweep_mode::earliest));
  EXPECT_FLOAT_EQ(world.result_time(), 1.0f);
}

TEST_F(world_test, bounds_of_a_turned_box) {
  world.add_box({{1.0f, 2.0f}, turned_box().u, turned_box().v, 1.0f, 1.0f}, 0);
  const bounds2& b = world.shapes()[0].bounds;
  // Each half axis adds 0.7071 to the extent, 1.414 in all, so min_x is about -0.414 and max_z
  // about 3.414.
  EXPECT_NEAR(b.min_x, 1.0f - 2 * k_half_sqrt2, 1e-6f);
  EXPECT_NEAR(b.max_z, 2.0f + 2 * k_half_sqrt2, 1e-6f);
}

}  // namespace
}  // namespace krel::play
