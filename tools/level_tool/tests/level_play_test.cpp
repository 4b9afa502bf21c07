// Headless play of small levels with the game's arena and its configuration:
// a fair level is cleared, a brick no ball can reach never is.
#include <gtest/gtest.h>

#include "engine/core/testing/vfs_fixture.h"
#include "tools/level_tool/level_play.h"
#include "tools/level_tool/level_source.h"

using namespace krel;

namespace {

// The fixture supplies the game's configuration files under /config, and each test gets a fresh
// class map with one default brick class, stone.
class level_play : public krel::testing::vfs_fixture {
 protected:
  level_play() : vfs_fixture(KREL_SOURCE_DIR "/content/config", "/config") {
    classes[L"stone"] = std::make_shared<play::brick_class>();
  }
  play::brick_class_map classes;
};

const char* k_field = "outline\n point -8 0\n point -8 30\n point 8 30\n point 8 0\nend\n";

// No mesh, material or texture: these levels are only played, never drawn or checked for names.
// The whole numbers keep the bricks on a simple grid.
std::string stone(int x, int z) {
  return "brick \"stone\"\n position " + std::to_string(x) + " 0 " + std::to_string(z) +
         "\n box -1 0 -0.5 1 0.8 0.5\nend\n";
}

}  // namespace

TEST_F(level_play, a_fair_level_is_cleared_by_a_bat_that_never_misses) {
  std::string source = k_field;
  // Columns at -6, -2, 2 and 6 in two rows make the 8 bricks expected below, with gaps 2 wide
  // between columns for the ball to pass.
  for (int x = -6; x <= 6; x += 4) source += stone(x, 20) + stone(x, 24);
  const level_data level = level_source::parse(source, "fair");
  const level_check::play_result r = level_check::autoplay(level, classes, 1, 600.0);
  EXPECT_EQ(r.bricks, 8);
  EXPECT_EQ(r.bricks_left, 0);
  EXPECT_GT(r.cleared_after, 0.0);
  EXPECT_LT(r.cleared_after, 600.0);
  // One ball for the whole run shows that the bat never let it drop.
  EXPECT_EQ(r.balls_served, 1);
}

TEST_F(level_play, a_brick_walled_in_is_never_reached) {
  // Four islands close a room round the last brick.
  const std::string room =
      "outline\n point -4 16\n point -2 16\n point -2 24\n point -4 24\nend\n"
      "outline\n point 2 16\n point 4 16\n point 4 24\n point 2 24\nend\n"
      "outline\n point -4 22\n point 4 22\n point 4 24\n point -4 24\nend\n"
      "outline\n point -4 16\n point 4 16\n point 4 18\n point -4 18\nend\n";
  // The brick at 0 20 sits in the closed space x -2..2, z 18..22. The one at -6 26 lies outside
  // the islands and can be hit, so exactly one should remain.
  const level_data level = level_source::parse(std::string(k_field) + room + stone(0, 20) + stone(-6, 26), "shut");
  const level_check::play_result r = level_check::autoplay(level, classes, 1, 300.0);
  EXPECT_EQ(r.bricks_left, 1);
  // A negative time stands for a level that was not cleared.
  EXPECT_LT(r.cleared_after, 0.0);
  // Once the outer brick is gone nothing else can be broken, so most of the 300 passes without a
  // hit.
  EXPECT_GT(r.longest_quiet, 200.0);
}
