// The level check over small levels, each with one fault, and the fair level
// they are made from.
#include <gtest/gtest.h>

#include <set>

#include "tools/level_tool/level_check.h"
#include "tools/level_tool/level_source.h"

using namespace krel;

namespace {

// The only names the small levels may use; a case that needs a missing one just picks a name not
// listed here. Spinner and pulsar each differ from a default brick_class in one field, so a
// complaint about either comes from that field.
level_check::catalogue small_catalogue() {
  level_check::catalogue c;
  auto stone = std::make_shared<play::brick_class>();
  auto spinner = std::make_shared<play::brick_class>();
  spinner->rotation_speed = 1.5f;
  auto pulsar = std::make_shared<play::brick_class>();
  pulsar->animated = 1;
  c.classes = {{L"stone", stone}, {L"spinner", spinner}, {L"pulsar", pulsar}};
  // The lambda holds its own copy of the set, so the lookups stay valid after this function
  // returns.
  auto in = [](std::set<std::wstring> names) {
    return [names](const std::wstring& n) { return names.count(n) != 0; };
  };
  c.mesh = in({L"brick/block", L"misc/identity_plane"});
  // brick/pulsar is known only as a skinned mesh and brick/block only as a static one, which lets
  // the cases tell the two lookups apart.
  c.skin_mesh = in({L"brick/pulsar"});
  c.texture = in({L"brick/stone", L"floor"});
  c.material = in({L"brick.stone", L"surrounding.floor", L"surrounding.shadow"});
  c.effect = in({L"torch"});
  return c;
}

// Clockwise with x to the right and z upwards: up the left, across the far side, down the right.
// The edge that closes it, from 8 0 back to -8 0, is the near side.
const char* k_field = R"(
outline
  point -8 0
  point -8 30
  point 8 30
  point 8 0
end
)";

// The box reaches 1 either way in x and 0.5 in z, so a brick at 0 15 covers x -1..1 and z
// 14.5..15.5; the cases are placed by these sizes. The mesh is named without its folder: wedge is
// looked up as brick/wedge.
std::string brick_at(const char* cls, float x, float z, const char* mesh = "block") {
  return std::string("brick \"") + cls + "\"\n  position " + std::to_string(x) + " 0 " + std::to_string(z) +
         "\n  box -1 0 -0.5 1 0.8 0.5\n  mesh \"" + mesh +
         "\"\n  material \"brick.stone\"\n  texture \"brick/stone\"\nend\n";
}

// Covers x -2..0 and 0..2, sharing the edge x = 0. Added to the faulty outlines so that a lack of
// bricks is not what gets reported.
const std::string k_row = brick_at("stone", -1, 15) + brick_at("stone", 1, 15);

std::vector<std::string> check(const std::string& source,
                               level_check::level_kind kind = level_check::level_kind::play) {
  return level_check::check_level(level_source::parse(source, "case"), small_catalogue(), kind);
}

// Empty when there are no problems, so comparing with "" prints the actual complaints when a test
// fails.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace

TEST(level_check, a_fair_level_has_no_problems) {
  // Two bricks edge to edge: they touch in the source and stop touching
  // after the shrink.
  EXPECT_EQ(joined(check(k_field + k_row + R"(
surrounding 2
  position 0 0 15
  mesh "misc/identity_plane"
  material "surrounding.floor"
  texture "floor"
end
surrounding 4
  effect "torch"
end
)")), "");
  // An animated class passes when its mesh is among the skinned ones.
  EXPECT_EQ(joined(check(k_field + brick_at("pulsar", 0, 20, "pulsar"))), "");
}

// Every source is put together from parts that pass on their own plus one bad part. A case may
// draw further complaints; only the expected words have to be among them.
TEST(level_check, each_fault_is_named) {
  struct fault {
    const char* what;
    std::string source;
    const char* expected;
  };
  // The same four corners as k_field, taken the other way round.
  const std::string anticlockwise = "outline\n point -8 0\n point 8 0\n point 8 30\n point -8 30\nend\n";
  // The near edge slopes up to the left, above the rail: nothing stops the
  // rail on the left.
  const std::string no_left = "outline\n point -8 5\n point -8 30\n point 8 30\n point 8 0\nend\n";
  // The near side a deep V: the rail finds the V's walls right beside the
  // centre.
  const std::string v_shape = "outline\n point -8 10\n point -8 30\n point 8 30\n point 8 10\n point 0 0\nend\n";
  // The walls stopping the rail are short steps whose centres lie below
  // it, so they go with the near side.
  const std::string short_sides = "outline\n point -8 0\n point -8 0.9\n point -12 0.9\n point -12 30\n"
                                  " point 12 30\n point 12 0.9\n point 8 0.9\n point 8 0\nend\n";
  // Only z breaks the limit here: x stays within 8 and the row of bricks at z 15 is well inside.
  const std::string too_big = "outline\n point -8 0\n point -8 120\n point 8 120\n point 8 0\nend\n";
  // An island must run the opposite way to the field round it, so this order is the wrong one and
  // island_ccw, with the same corners, the right one.
  const std::string island_cw = "outline\n point -2 20\n point -2 22\n point 2 22\n point 2 20\nend\n";
  const std::string island_ccw = "outline\n point -2 20\n point 2 20\n point 2 22\n point -2 22\nend\n";
  // Anticlockwise as long as x0 < x1 and z0 < z1; swapping either pair would turn the island
  // clockwise and bring in a second fault.
  auto island = [](float x0, float z0, float x1, float z1) {
    return "outline\n point " + std::to_string(x0) + " " + std::to_string(z0) + "\n point " + std::to_string(x1) +
           " " + std::to_string(z0) + "\n point " + std::to_string(x1) + " " + std::to_string(z1) + "\n point " +
           std::to_string(x0) + " " + std::to_string(z1) + "\nend\n";
  };
  // Four islands closing a room round a brick.
  const std::string room = island(-4, 16, -2, 24) + island(2, 16, 4, 24) + island(-4, 22, 4, 24) +
                           island(-4, 16, 4, 18);
  std::string many;
  // 48 full rows of 8 and one brick more. Columns 2 apart span the field from -8 to 8, and rows
  // 0.001 apart keep all 385 between z 4.5 and 5.6. The rows lie over each other, which does not
  // matter as only the count is looked for.
  for (int i = 0; i < 385; ++i) many += brick_at("stone", -7 + (i % 8) * 2, 5 + (i / 8) * 0.001f);
  // Some cases turn on small distances. The spinner touches its neighbour at x = 1 without
  // overlapping at rest, but its corners are sqrt(1 + 0.25) = 1.118 from its centre, so they sweep
  // 0.118 into it. The overlapping pair shares x 0.5..1, z 15..15.5. The brick by the thin island
  // starts at z 20.8, past the outline's far side at 20.4, so what it meets is the body of a wall
  // and not the drawn line.
  const fault faults[] = {
      {"no outline", k_row, "no outline"},
      {"no bricks", k_field, "no bricks"},
      {"anticlockwise outline", anticlockwise + k_row, "anticlockwise"},
      {"side walls end before the rail", short_sides + k_row, "does not cross the rail"},
      {"rail too short for the bat", v_shape + k_row, "too short"},
      {"bat rail with no left wall", no_left + k_row, "no wall on the left"},
      {"field past 100", too_big + k_row, "outside |x|, |z| < 100"},
      {"island clockwise", k_field + island_cw + k_row, "island) runs clockwise"},
      {"brick inside an island", k_field + island_ccw + brick_at("stone", 0, 21), "reaches into an island"},
      {"brick shut in by islands", k_field + room + brick_at("stone", 0, 20), "shut off"},
      {"a side wall leaning into the ball's flat-angle turn",
       "outline\n point -8 0\n point -8 12\n point -4 34\n point 8 34\n point 8 0\nend\n" + k_row,
       "sticks"},
      {"overlapping bricks", k_field + brick_at("stone", 0, 15) + brick_at("stone", 1.5, 15.5), "overlap near"},
      {"spinner sweeping its neighbour", k_field + brick_at("spinner", 0, 15) + brick_at("stone", 2, 15),
       "as they spin"},
      {"brick in the walls of a thin island",
       std::string(k_field) + "outline\n point -2 20\n point 2 20\n point 2 20.4\n point -2 20.4\nend\n" +
           brick_at("stone", 0, 21.3),
       "overlaps a wall"},
      {"brick outside the field", k_field + brick_at("stone", 12, 15), "not inside the field"},
      {"brick on the bat's rail", k_field + brick_at("stone", 0, 1.5), "leaves the bat no room"},
      {"too many bricks", k_field + many, "385 bricks"},
      {"unknown class", k_field + brick_at("granite", 0, 15), "no such brick class"},
      {"missing mesh", k_field + brick_at("stone", 0, 15, "wedge"), "mesh 'brick/wedge'"},
      {"animated class with a static mesh only", k_field + brick_at("pulsar", 0, 15), "skinned mesh 'brick/block'"},
      {"missing effect", k_field + k_row + "surrounding 4\n effect \"fog\"\nend\n", "effect 'fog'"},
      {"shadow with another material",
       k_field + k_row + "surrounding 5\n mesh \"misc/identity_plane\"\n material \"surrounding.floor\"\nend\n",
       "instead of surrounding.shadow"},
      {"surrounding never shown", k_field + k_row + "surrounding 3\nend\n", "never shows"},
  };
  for (const fault& f : faults) {
    const std::string found = joined(check(f.source));
    // An empty result would fail the search below too; this separates a fault that was missed from
    // one reported in other words.
    EXPECT_NE(found, "") << f.what;
    EXPECT_NE(found.find(f.expected), std::string::npos) << f.what << ":\n" << found;
  }
}

// Both sources would draw complaints as a play level for having no outline and no bricks, so the
// kind passed in is what silences those.
TEST(level_check, a_scene_is_checked_for_names_only) {
  // No outline and no bricks is a fine menu scene; a bad name is not.
  EXPECT_EQ(joined(check("surrounding 4\n effect \"torch\"\nend\n", level_check::level_kind::scene)), "");
  EXPECT_NE(joined(check("surrounding 4\n effect \"fog\"\nend\n", level_check::level_kind::scene)).find("fog"),
            std::string::npos);
}
