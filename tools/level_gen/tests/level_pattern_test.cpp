// Patterns through the level tool's parser: where the bricks land, the
// scenery the field gets, and the errors of a bad pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/level_gen/level_pattern.h"
#include "tools/level_tool/level_check.h"
#include "tools/level_tool/level_source.h"

using namespace krel;

namespace {

// Runs both halves in one go, pattern to source text and text to level_data, so a test sees what
// the level tool reads. An exception from either half fails the calling test.
level_data generated(const std::string& pattern) {
  return level_source::parse(level_pattern::to_level_source(pattern, "test.lpat"), "test.lsrc");
}

// Every name the generator writes, so the play checks run over its output.
level_check::catalogue everything() {
  level_check::catalogue c;
  for (const wchar_t* n : {L"stone", L"cracked_stone", L"glass", L"crystal", L"metal", L"armoured", L"spinner"})
    c.classes[n] = std::make_shared<play::brick_class>();
  // A positive rotation_speed makes the check treat this class as the circle its corners sweep;
  // the other classes keep their boxes.
  c.classes[L"spinner"]->rotation_speed = 1.5f;
  c.classes[L"pulsar"] = std::make_shared<play::brick_class>();
  // An animated class has its mesh looked up through skin_mesh instead of mesh.
  c.classes[L"pulsar"]->animated = 1;
  // One predicate that accepts everything stands behind the five lookups, so a problem the check
  // reports comes from geometry, an empty name, an unknown class or a wrong surrounding, not from
  // absent assets.
  auto any = [](const std::wstring&) { return true; };
  c.mesh = c.skin_mesh = c.texture = c.material = c.effect = any;
  return c;
}

// A turn by t about the y axis has y = sin(t/2) and w = cos(t/2), so twice their arctangent gives
// t back. The result can differ from the expected angle by a full 360 degrees.
float yaw_degrees(const level_quaternion& q) { return 2.0f * std::atan2(q.y, q.w) * 57.29578f; }

}  // namespace

// Columns step 2 along x from -6 and rows step 1 down in z from 20. A dot leaves its cell empty,
// so two rows give three bricks, in reading order.
TEST(level_pattern, grid_rows_run_from_far_to_near_and_shift_by_half_a_cell) {
  const level_data l = generated(R"(
field rect 16 30
grid -6 20 2 1
  row "sg."
  row ">..a"  # shifted: the armoured block sits at -6 + 1 + 2 * 2
end
)");
  ASSERT_EQ(l.bricks.size(), 3u);
  EXPECT_EQ(l.bricks[0].class_name, L"stone");
  EXPECT_EQ(l.bricks[0].placement.position, (level_vec3{-6, 0, 20}));
  EXPECT_EQ(l.bricks[1].class_name, L"glass");
  EXPECT_EQ(l.bricks[1].mesh, L"plate");
  EXPECT_EQ(l.bricks[1].placement.position, (level_vec3{-4, 0, 20}));
  EXPECT_EQ(l.bricks[2].class_name, L"armoured");
  EXPECT_EQ(l.bricks[2].material, L"brick.armoured");
  EXPECT_EQ(l.bricks[2].placement.position, (level_vec3{-1, 0, 19}));
  EXPECT_EQ(l.bricks[2].box.maximum, (level_vec3{1, 0.8f, 0.5f}));
}

// The ring has its centre at (0, 15), radius 5 and four bricks, hence 90 degrees between
// neighbours. The single placement after it takes its mesh and its yaw of 90 from the legend.
TEST(level_pattern, rings_lay_bricks_along_the_circle) {
  const level_data l = generated("field rect 20 30\nring s 0 15 5 4\nlegend q metal long 90\nat q 3 25\n");
  ASSERT_EQ(l.bricks.size(), 5u);
  // At 0, 90, 180 and 270 degrees, each turned so its long side runs along
  // the circle.
  const float expected[4][3] = {{5, 15, -90}, {0, 20, -180}, {-5, 15, 90}, {0, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    const level_brick& b = l.bricks[std::size_t(i)];
    EXPECT_NEAR(b.placement.position.x, expected[i][0], 1e-4) << i;
    EXPECT_NEAR(b.placement.position.z, expected[i][1], 1e-4) << i;
    const float yaw = yaw_degrees(b.placement.rotation);
    // The remainder compares angles modulo a full turn, so -180 and 180 count as equal.
    EXPECT_NEAR(std::remainder(yaw - expected[i][2], 360.0f), 0.0f, 1e-3) << i << ": " << yaw;
  }
  EXPECT_NEAR(yaw_degrees(l.bricks[4].placement.rotation), 90.0f, 1e-3);
  EXPECT_EQ(l.bricks[4].mesh, L"long");
}

TEST(level_pattern, fields_islands_and_their_scenery_pass_the_level_check) {
  // A slanted hall with an island: the field runs clockwise, the island
  // anticlockwise, and the scenery names only what the run folder holds.
  const level_data l = generated(R"(
field poly -6 0 -10 8 -10 22 -6 30 6 30 10 22 10 8 6 0
theme rock
island 0 20 4 2
grid -4 26 2 1
  row "sssss"
end
ring x 0 12 4 3 90
)");
  ASSERT_EQ(l.outlines.size(), 2u);
  EXPECT_EQ(l.outlines[0].points.size(), 8u);
  // The island is 4 by 2 around (0, 20), so its first corner is (0 - 2, 20 - 1).
  EXPECT_EQ(l.outlines[1].points[0], (level_vec2{-2, 19}));
  EXPECT_EQ(level_check::check_level(l, everything(), level_check::level_kind::play),
            std::vector<std::string>{});
  bool floor = false, torch = false;
  for (const level_surrounding& s : l.surroundings) {
    floor |= s.material == L"surrounding.floor" && s.texture == L"stone";
    torch |= s.kind == 4 && s.effect == L"torch";
    // Turned blocks are never scaled unevenly: the level's matrix scales
    // after turning, which would shear them.
    if (s.transform.rotation.y != 0.0f) {
      EXPECT_EQ(s.transform.scale.x, s.transform.scale.z);
    }
  }
  EXPECT_TRUE(floor);
  EXPECT_TRUE(torch);
}

TEST(level_pattern, errors_name_the_line) {
  const struct {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"grid 0 0 2 1\n row \"s\"\nend\n", "test.lpat:4: no field"},
      {"field rect 10 20\nat z 0 5\n", "test.lpat:2: no legend for 'z'"},
      {"field rect 10 20\nlegend q granite block\n", "test.lpat:2: no brick class 'granite'"},
      {"field rect 10 20\nlegend q stone wedge\n", "test.lpat:2: no brick mesh 'wedge'"},
      {"field rect ten 20\n", "test.lpat:1: 'ten' is not a number"},
      {"field rect 10 20\ngrid 0 10 2 1\n row \"s\"\n", "test.lpat:4: a grid without 'end'"},
      {"field rect 10 20\ntheme neon\n", "test.lpat:2: no theme 'neon'"},
      {"field rect 10 20\nspiral s\n", "test.lpat:2: unknown statement 'spiral'"},
  };
  for (const auto& c : cases) {
    try {
      level_pattern::to_level_source(c.pattern, "test.lpat");
      // Reached only when nothing was thrown; the pattern is printed to tell which case it was.
      ADD_FAILURE() << c.pattern;
    } catch (const level_pattern::pattern_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
