/*
 * Checks how the records of a level turn into the contents of an arena: outline edges into walls,
 * mesh bounds into brick boxes, surroundings into render items and brick records into stacked
 * bricks. The geometry tests call the builders directly. The fixture tests run build_level_scene
 * on an arena that has only its configuration, and read the log to see which records were turned
 * away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/testing/log_capture.h"
#include "game/level/scene/level_scene.h"
#include "level_test_support.h"

namespace krel {
namespace {

using level_testing::arena_fixture;

// Strict on all four sides, so a point on the border counts as outside.
bool inside(const level_vec2& lo, const level_vec2& hi, play::vec2 p) {
  return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

// Seen from above (x right, z ahead), a clockwise outline bounds the field
// and its walls lie outside it; a counter-clockwise one is an obstacle whose
// walls fill it, so they lie outside the field too.
TEST(outline_walls, squares_of_either_winding_keep_their_walls_off_the_field) {
  const std::vector<level_vec2> clockwise{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const std::vector<level_vec2> counter{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const auto* square : {&clockwise, &counter}) {
    std::vector<play::oriented_box> walls;
    build_outline_walls({0, 0}, *square, walls);
    ASSERT_EQ(walls.size(), 4u);
    const bool field = square == &clockwise;
    for (std::size_t i = 0; i < 4; ++i) {
      const play::oriented_box& w = walls[i];
      // Each edge is 10 long, so half of it is 5.
      EXPECT_FLOAT_EQ(w.half_u, 5.0f);
      EXPECT_FLOAT_EQ(w.half_v, 0.5f);
      // The inner face lies on the edge, the wall a unit thick behind it.
      const level_vec2 a = (*square)[i], b = (*square)[(i + 1) % 4];
      const play::vec2 mid((a.x + b.x) / 2, (a.y + b.y) / 2);
      // Only the distance is checked here, as v may point either way; the next check settles on
      // which side of the edge the wall lies.
      EXPECT_NEAR(std::abs(play::dot2(w.centre - mid, w.v)), 0.5f, 1e-5f);
      EXPECT_EQ(inside({0, 0}, {10, 10}, w.centre), !field) << "edge " << i;
    }
  }
  // The last wall joins the last point to the first.
  std::vector<play::oriented_box> walls;
  build_outline_walls({0, 0}, clockwise, walls);
  // That edge runs from (10, 0) to (0, 0) with its middle at (5, 0), and outside is towards
  // negative y, which puts the centre at (5, -0.5).
  EXPECT_NEAR(walls[3].centre.x, 5.0f, 1e-5f);
  EXPECT_NEAR(walls[3].centre.y, -0.5f, 1e-5f);
}

TEST(outline_walls, zero_length_edges_and_empty_outlines_add_nothing) {
  std::vector<play::oriented_box> walls;
  build_outline_walls({0, 0}, {}, walls);
  // A single point closes onto itself, which makes one edge of no length.
  build_outline_walls({0, 0}, {{3, 4}}, walls);
  EXPECT_TRUE(walls.empty());
  // The doubled point gives five edges, one of them without length. Normalising that one would
  // divide by zero, so it must be skipped, leaving four finite walls.
  build_outline_walls({1, 2}, {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}, walls);
  ASSERT_EQ(walls.size(), 4u);
  for (const auto& w : walls) {
    EXPECT_TRUE(std::isfinite(w.centre.x) && std::isfinite(w.centre.y) && std::isfinite(w.u.x) && std::isfinite(w.v.y));
  }
  EXPECT_NEAR(walls[0].centre.x, 1.0f - 0.5f, 1e-5f);  // the offset moves every wall
}

TEST(brick_box, scale_position_and_rotation) {
  // The bounds have half sizes (1, 0.5, 1) and their centre at (0, 0.5, 0). Scaling by 0.99 in x
  // and z gives 0.99 there, and the position then moves the centre to (3, 0.5, 4).
  const play::brick_box b = make_brick_box({{-1, 0, -1}, {1, 1, 1}}, {0.99f, 1.0f, 0.99f}, {3, 0, 4}, {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(b.half.x, 0.99f);
  EXPECT_FLOAT_EQ(b.half.y, 0.5f);
  EXPECT_FLOAT_EQ(b.half.z, 0.99f);
  EXPECT_FLOAT_EQ(b.centre.x, 3.0f);
  EXPECT_FLOAT_EQ(b.centre.y, 0.5f);
  EXPECT_FLOAT_EQ(b.centre.z, 4.0f);
  // A quarter turn about y takes x to -z.
  const float s = std::sqrt(0.5f);
  // The quaternion holds the sine and cosine of half the angle; both are sqrt(0.5) for 45 degrees,
  // hence a turn of 90.
  const play::brick_box r = make_brick_box({{-1, 0, -1}, {1, 1, 1}}, {1, 1, 1}, {0, 0, 0}, {0, s, 0, s});
  EXPECT_NEAR(r.axis_x.z, -1.0f, 1e-5f);
  EXPECT_NEAR(r.axis_z.x, 1.0f, 1e-5f);
  EXPECT_NEAR(r.axis_y.y, 1.0f, 1e-5f);
}

class level_scene : public arena_fixture {};

// Every record gets the same transform, with no rotation, so the tests can find the scale of 2 in
// _11 and the z of 5 in _43.
level_surrounding surrounding(int kind, const wchar_t* material) {
  level_surrounding s;
  s.kind = kind;
  s.material = material;
  s.transform.rotation = {0, 0, 0, 1};
  s.transform.scale = {2, 2, 2};
  s.transform.position = {1, 0, 5};
  return s;
}

TEST_F(level_scene, each_surrounding_kind_builds_its_item) {
  log_capture logs;
  level_data level;
  // Seven records give five items: kind 5 with the metal material is logged and dropped, and kind
  // 9 builds nothing. The two records of kind 2 share layer 4 but differ in blended, which there
  // follows the material.
  level.surroundings = {surrounding(2, L"surrounding.rock"),  surrounding(5, L"surrounding.shadow"),
                        surrounding(7, L"surrounding.add"),   surrounding(3, L"surrounding.rock"),
                        surrounding(5, L"surrounding.metal"), surrounding(2, L"surrounding.alpha"),
                        surrounding(9, L"surrounding.rock")};
  level_build_context c;
  c.level = &level;
  play::arena a(context());
  build_level_scene(c, {}, a);
  struct expected {
    int layer;
    bool blended;
  };
  const expected rows[] = {{4, false}, {16, false}, {8, true}, {16, false}, {4, true}};
  ASSERT_EQ(a.scene_items.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(a.scene_items[i]->layer, rows[i].layer) << i;
    EXPECT_EQ(a.scene_items[i]->blended, rows[i].blended) << i;
    EXPECT_FLOAT_EQ(a.scene_items[i]->world._11, 2.0f);
    EXPECT_FLOAT_EQ(a.scene_items[i]->world._43, 5.0f);
  }
  EXPECT_EQ(logs.find("error", "material == surrounding.metal, but type is shadow!").size(), 1u);
  EXPECT_TRUE(logs.find("error", "surrounding.shadow").empty());
}

level_brick brick_record(const wchar_t* cls, float x, float y, float z) {
  level_brick b;
  b.class_name = cls;
  // The order is rotation, position, scale.
  b.placement = {{0, 0, 0, 1}, {x, y, z}, {1, 1, 1}};
  b.box_transform = {{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}};
  b.box = {{-1, 0, -0.5f}, {1, 0.8f, 0.5f}};
  b.mesh = L"block";
  return b;
}

TEST_F(level_scene, bricks_follow_their_classes_and_stack) {
  log_capture logs;
  play::brick_class_map classes;
  classes[L"stone"] = std::make_shared<play::brick_class>();
  auto animated = std::make_shared<play::brick_class>();
  // This flag alone makes the builder choose an animated_brick over a static_brick.
  animated->animated = 1;
  classes[L"pulsar"] = animated;
  level_data level;
  level.outlines.push_back({{{-5, 0}, {-5, 20}, {5, 20}, {5, 0}}});
  // Both records of the unknown class are dropped with a log line each, so two of the four become
  // bricks.
  level.bricks = {brick_record(L"stone", 0, 0, 10), brick_record(L"nothing", 2, 0, 10),
                  brick_record(L"pulsar", 0, 0, 10), brick_record(L"nothing", 3, 0, 3)};
  level_build_context c;
  c.level = &level;
  play::arena a(context());
  build_level_scene(c, classes, a);
  EXPECT_EQ(a.walls.size(), 4u);
  ASSERT_EQ(a.bricks.size(), 2u);
  const auto& first = a.bricks.front();
  const auto& second = a.bricks.back();
  EXPECT_NE(dynamic_cast<play::static_brick*>(first.get()), nullptr);
  EXPECT_NE(dynamic_cast<play::animated_brick*>(second.get()), nullptr);
  // The brick keeps a weak reference to itself, which the builder has to set once the shared
  // pointer exists.
  EXPECT_EQ(first->self.lock(), first);
  // The box is shrunk to 0.99 in x and z. Two such bricks set 2 apart reach 0.99 + 0.99 = 1.98, so
  // neighbours side by side do not overlap and are not stacked on each other.
  EXPECT_FLOAT_EQ(first->box.half.x, 0.99f);
  EXPECT_FLOAT_EQ(first->box.half.z, 0.495f);
  // The pulsar stands on the stone in the same place.
  EXPECT_NEAR(second->base_height(), first->top(), 1e-5f);
  EXPECT_EQ(logs.find("debug", "nothing class not found").size(), 2u);
}

}  // namespace
}  // namespace krel
