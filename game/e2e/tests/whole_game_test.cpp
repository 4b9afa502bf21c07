// The game played through as a player plays it, by a scripted player that
// sees only the window's pixels and moves only the X pointer: the start
// pictures, the loading screen, the menu's welcome popup with a name typed,
// Start, level 1 played until its statistics, level 2's banner, Escape and
// YES back to the menu, Quit. What the game saved is read back with the
// tests' own config.stream reader. ZENTAVIK_PROCESS_SHOTS=<folder> keeps
// what the player saw.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/e2e/game_pages.h"
#include "game/e2e/play_view.h"
#include "game/e2e/scripted_player.h"
#include "game/testing/config_stream.h"
#include "game/testing/game_process.h"
#include "game/testing/process_test.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::picture;

// The mean brightness (r + g + b) of the picture, on a coarse grid.
int mean_brightness(const picture& p) {
  long sum = 0, n = 0;
  for (int y = 0; y < p.height; y += 8)
    for (int x = 0; x < p.width; x += 8, ++n) sum += krel::testing::brightness(p.at(x, y));
  return n ? int(sum / n) : 0;
}

class whole_game : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
    // SDL's short-lived windows may vanish between listing the root's
    // children and asking about them; Xlib's default handler would end
    // the test on that.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (HasFailure()) {
      std::fprintf(stderr, "the player's journal:\n");
      for (const std::string& line : journal) std::fprintf(stderr, "  %s\n", line.c_str());
      std::fprintf(stderr, "the game's stderr:\n%s\n", game.stderr_text().c_str());
    }
  }
  void keep(const picture& p, const std::string& name) { game.keep(p, "whole_game_" + name); }

  // Plays until the statistics page shows; keeps what was seen.
  void play_level(krel::e2e::scripted_player& player, const std::string& name, std::chrono::seconds limit) {
    auto next_shot = std::chrono::steady_clock::now() + 10s;
    int shot = 0;
    const krel::e2e::play_report report = player.play(
        [&](const picture& p) {
          if (std::chrono::steady_clock::now() > next_shot && shot < 8) {
            keep(p, name + "_play" + std::to_string(shot++));
            next_shot += 15s;
          }
          return krel::e2e::shows_statistics(p) || krel::e2e::shows_achievement_page(p);
        },
        limit);
    journal = player.journal();
    journal.push_back(name + ": " + std::to_string(report.looks) + " looks, " + std::to_string(report.looks_with_ball) +
                      " with a ball, " + std::to_string(report.launches) + " launches, " +
                      std::to_string(report.rehomes) + " rehomes");
    keep(player.last_picture(), name + "_end");
    ASSERT_TRUE(report.stopped) << "no statistics page within " << limit.count() << " s";
    // A level that earned an achievement presents it before its statistics.
    if (krel::e2e::shows_achievement_page(player.last_picture())) {
      ASSERT_TRUE(krel::e2e::dismiss_achievements(game)) << "the achievement page stayed";
      ASSERT_TRUE(game.wait_for_picture(krel::e2e::shows_statistics, 30s)) << "no statistics after the achievements";
    }
  }

  krel::testing::game_process game;
  std::vector<std::string> journal;
};

TEST_F(whole_game, from_the_start_pictures_through_level_one_to_level_two_and_out_through_the_menu) {
  ASSERT_TRUE(game.start({"-window"}));
  ASSERT_TRUE(game.find_window());

  // The studio's logo and the title, each skipped with Escape.
  picture seen;
  ASSERT_TRUE(game.wait_for_picture(krel::e2e::shows_start_pictures, 60s, &seen));
  keep(seen, "1_start_pictures");
  for (int i = 0; i < 2; ++i) {
    game.key(XK_Escape);
    std::this_thread::sleep_for(1500ms);
  }

  // The loading screen, then the menu asks a first player's name.
  ASSERT_TRUE(game.wait_for_picture(krel::e2e::shows_welcome_popup, 120s, &seen)) << "no welcome popup";
  keep(seen, "2_welcome");
  for (int i = 0; i < 20; ++i) game.key(XK_BackSpace);
  game.type("Tester");
  std::this_thread::sleep_for(300ms);
  keep(game.pixels(), "3_name_typed");
  game.key(XK_Return);
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return !krel::e2e::shows_welcome_popup(p); }, 30s));
  std::this_thread::sleep_for(1s);
  keep(game.pixels(), "4_main_page");

  // Start: a fresh profile goes straight into level 1.
  game.move_to_layout(510, 442);
  std::this_thread::sleep_for(300ms);
  game.click();
  // The menu fades out; the level's HUD shows a new profile's three hearts.
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return krel::e2e::hearts_shown(p) == 3; }, 60s, &seen))
      << "level 1 did not start";
  krel::e2e::scripted_player player(game);
  const bool calibrated = player.calibrate(90s);
  journal = player.journal();
  ASSERT_TRUE(calibrated) << "the bat did not show or follow the pointer";
  const std::vector<bool> level_one_digits = krel::e2e::hud_level_digits(player.last_picture());
  keep(player.last_picture(), "5_level1");
  play_level(player, "6_level1", 280s);

  // The statistics rows come one a second; then OK, with the cursor the
  // page gives back.
  std::this_thread::sleep_for(5s);
  keep(game.pixels(), "7_statistics");
  EXPECT_TRUE(krel::e2e::click_until_gone(game, 495, 502, krel::e2e::shows_statistics)) << "OK did not take";

  // Level 1 fades out to black; level 2 fades in with its own number in
  // the HUD and a ball waiting on the bat.
  EXPECT_TRUE(game.wait_for_picture([](const picture& p) { return mean_brightness(p) < 40; }, 30s, &seen))
      << "no fade-out: mean brightness " << mean_brightness(seen);
  EXPECT_TRUE(game.wait_for_picture(
      [&](const picture& p) {
        return krel::e2e::look_at_play(p).bat && krel::e2e::hud_level_digits(p) != level_one_digits;
      },
      30s, &seen));
  keep(seen, "8_level2");

  // Escape, and YES in the popup: back to the menu.
  std::this_thread::sleep_for(2s);
  game.key(XK_Escape);
  EXPECT_TRUE(game.wait_for_picture(krel::e2e::shows_popup, 30s, &seen));
  keep(seen, "9_popup");
  EXPECT_TRUE(krel::e2e::click_until_gone(game, 364, 480, krel::e2e::shows_popup)) << "YES did not take";

  // The menu's fade-in, then Quit ends the program.
  std::this_thread::sleep_for(4s);
  keep(game.pixels(), "10_menu");
  game.move_to_layout(737, 627);
  std::this_thread::sleep_for(300ms);
  game.click();
  const std::optional<int> status = game.wait_for_exit(30s);
  ASSERT_TRUE(status) << "Quit did not end the game";
  EXPECT_EQ(*status, 0);

  const krel::testing::config_stream saved = krel::testing::read_config_stream(game.config_stream_path());
  ASSERT_EQ(saved.profiles.size(), 1u);
  const krel::testing::stream_profile& p = saved.profiles[0];
  EXPECT_EQ(p.name, "Tester");
  EXPECT_EQ(p.current_level, 2);
  EXPECT_EQ(p.max_level[0], 2);
  EXPECT_GT(p.score, 0);
  EXPECT_TRUE(p.game_interrupted);
  EXPECT_EQ(saved.options.active_profile, 0);
}

}  // namespace
