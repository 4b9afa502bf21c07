// The awards shelf in the built game, for a profile that has earned some of
// the trophies: config.stream is written by the tests' own writer, the
// player goes from the main page to the shelf and back.
// ZENTAVIK_PROCESS_SHOTS=<folder> keeps what the test saw.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/testing/config_stream.h"
#include "game/testing/config_stream_writer.h"
#include "game/testing/game_process.h"
#include "game/testing/process_test.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::blue;
using krel::testing::brightness;
using krel::testing::green;
using krel::testing::picture;
using krel::testing::red;

// The main page's "Welcome, <name>!" in its warm yellow.
int greeting_pixels(const picture& p) {
  int n = 0;
  for (int ly = 214; ly < 270; ly += 2)
    for (int lx = 380; lx < 650; lx += 2) {
      const std::uint32_t c = p.layout_at(lx, ly);
      n += red(c) > 215 && green(c) > 205 && blue(c) > 120 && blue(c) < 190 ? 1 : 0;
    }
  return n;
}

class menu_awards_process : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "the game's stderr:\n%s\n", game.stderr_text().c_str());
  }

  krel::testing::game_process game;
};

// Where achievement_config.sp stands each trophy: two shelves of seven.
struct shelf_place {
  int x, y;
};
constexpr shelf_place places[14] = {{152, 300}, {272, 300}, {392, 300}, {512, 300}, {632, 300}, {752, 300}, {872, 300},
                                    {152, 540}, {272, 540}, {392, 540}, {512, 540}, {632, 540}, {752, 540}, {872, 540}};

// Gold and silver over the dimmed arena: bright, and neither the walls'
// cyan nor the crystals' violet.
int trophy_pixels(const picture& p, const shelf_place& at) {
  int n = 0;
  for (int ly = at.y - 70; ly < at.y + 6; ly += 2)
    for (int lx = at.x - 30; lx < at.x + 30; lx += 2) {
      const std::uint32_t c = p.layout_at(lx, ly);
      n += brightness(c) > 400 && red(c) + 10 >= blue(c) && green(c) + 30 >= blue(c) ? 1 : 0;
    }
  return n;
}

TEST_F(menu_awards_process, the_shelf_shows_the_earned_trophies_and_not_the_others) {
  // Earned: the first, third and sixth of the upper shelf, the first, third
  // and last of the lower.
  constexpr int earned = 1 << 0 | 1 << 2 | 1 << 5 | 1 << 7 | 1 << 9 | 1 << 13;
  krel::testing::config_stream state = krel::testing::new_config_stream("Ilse");
  state.profiles[0].achievement_mask = earned;
  ASSERT_TRUE(krel::testing::write_config_stream(state, game.config_stream_path()));
  ASSERT_TRUE(game.start({"-window"}));
  ASSERT_TRUE(game.find_window());

  // Escape past the start pictures until the main page greets the profile.
  picture seen;
  ASSERT_TRUE(krel::testing::wait_until(
      [&] {
        game.key(XK_Escape);
        return game.wait_for_picture([](const picture& p) { return greeting_pixels(p) > 40; }, 1s, &seen);
      },
      90s))
      << "greeting " << greeting_pixels(seen);
  game.keep(seen, "awards_main_page");
  game.click_layout(512, 669);  // Awards
  // The page fades in; every earned trophy stands on its shelf. (A click
  // the menu took at the pointer's old place opened another page here.)
  const auto earned_shown = [](const picture& p) {
    if (greeting_pixels(p) >= 5) return false;
    for (int id = 0; id < 14; ++id)
      if ((earned & 1 << id) && trophy_pixels(p, places[id]) <= 20) return false;
    return true;
  };
  ASSERT_TRUE(game.wait_for_picture(earned_shown, 30s, &seen)) << "the awards page with the earned trophies";
  std::this_thread::sleep_for(1s);
  game.move_to_layout(places[13].x, places[13].y - 40);  // over the last: its name shows
  std::this_thread::sleep_for(1500ms);
  seen = game.pixels();
  game.keep(seen, "awards_shelf");
  for (int id = 0; id < 14; ++id) {
    const int n = trophy_pixels(seen, places[id]);
    if (earned & 1 << id)
      EXPECT_GT(n, 20) << "trophy " << id << " is earned but not shown";
    else
      EXPECT_LT(n, 6) << "trophy " << id << " is shown but not earned";
  }

  // Back leads to the main page.
  game.click_layout(119, 709);
  EXPECT_TRUE(game.wait_for_picture([](const picture& p) { return greeting_pixels(p) > 40; }, 10s));
}

}  // namespace
