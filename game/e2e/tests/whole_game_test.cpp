// The game played through by a scripted player that sees only the window's
// pixels and moves only the X pointer: level 1 until its statistics, on to
// level 2, then back to the menu; what the game saved is read back with the
// tests' own config.stream reader. ZENTAVIK_PROCESS_SHOTS=<folder> keeps
// what the player saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "game/e2e/game_pages.h"
#include "game/e2e/scripted_player.h"
#include "game/testing/config_stream.h"
#include "game/testing/game_process.h"
#include "port/testing/skip_or_fail.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::picture;

class whole_game : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!game.ready()) SKIP_OR_FAIL(game.why_not());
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

  // Escape past the studio's logo and the title.
  void skip_start_pictures() {
    ASSERT_TRUE(game.wait_for_picture(krel::e2e::shows_start_pictures, 60s));
    for (int i = 0; i < 2; ++i) {
      game.key(XK_Escape);
      std::this_thread::sleep_for(1500ms);
    }
  }

  // Plays until the statistics page shows; keeps what was seen.
  void play_level(krel::e2e::scripted_player& player, const std::string& name, std::chrono::seconds limit) {
    auto next_shot = std::chrono::steady_clock::now() + 10s;
    int shot = 0;
    const krel::e2e::play_report report = player.play(
        [&](const picture& p) {
          if (std::chrono::steady_clock::now() > next_shot && shot < 6) {
            keep(p, name + "_play" + std::to_string(shot++));
            next_shot += 15s;
          }
          return krel::e2e::shows_statistics(p);
        },
        limit);
    journal.insert(journal.end(), player.journal().begin(), player.journal().end());
    journal.push_back(name + ": " + std::to_string(report.looks) + " looks, " + std::to_string(report.looks_with_ball) +
                      " with a ball, " + std::to_string(report.launches) + " launches, " +
                      std::to_string(report.rehomes) + " rehomes");
    keep(player.last_picture(), name + "_end");
    ASSERT_TRUE(report.stopped) << "no statistics page within " << limit.count() << " s";
  }

  krel::testing::game_process game;
  std::vector<std::string> journal;
};

TEST_F(whole_game, level_one_is_played_to_its_statistics_and_level_two_begins) {
  ASSERT_TRUE(game.start({"-window", "-level_name", "level/Level01.lev"}));
  ASSERT_TRUE(game.find_window());
  skip_start_pictures();

  krel::e2e::scripted_player player(game);
  ASSERT_TRUE(player.calibrate(90s)) << "the bat did not show or follow the pointer";
  const std::vector<bool> level_one_digits = krel::e2e::hud_level_digits(player.last_picture());
  keep(player.last_picture(), "1_level1");
  play_level(player, "2_level1", 200s);

  // The statistics page's rows come one a second; then OK, with the
  // cursor the page gives back.
  std::this_thread::sleep_for(5s);
  keep(game.pixels(), "3_statistics");
  game.move_to_layout(495, 502);
  std::this_thread::sleep_for(300ms);
  game.click();

  // Level 2 fades in with its own number in the HUD.
  picture seen;
  EXPECT_TRUE(game.wait_for_picture(
      [&](const picture& p) {
        return !krel::e2e::shows_popup(p) && krel::e2e::hud_level_digits(p) != level_one_digits;
      },
      30s, &seen));
  keep(seen, "4_level2");

  // Escape, and YES in the popup: back to the menu, which saves.
  std::this_thread::sleep_for(2s);
  game.key(XK_Escape);
  EXPECT_TRUE(game.wait_for_picture(krel::e2e::shows_popup, 10s, &seen));
  keep(seen, "5_popup");
  game.move_to_layout(364, 480);
  std::this_thread::sleep_for(300ms);
  game.click();

  krel::testing::config_stream saved;
  std::string why;
  const bool saved_level_two = krel::testing::wait_until(
      [&] {
        try {
          saved = krel::testing::read_config_stream(game.config_stream_path());
          return saved.profiles.size() == 1 && saved.profiles[0].current_level == 2;
        } catch (const std::exception& e) {
          why = e.what();
          return false;
        }
      },
      20s);
  keep(game.pixels(), "6_after_yes");
  ASSERT_TRUE(saved_level_two) << why;
  const krel::testing::stream_profile& p = saved.profiles[0];
  EXPECT_GT(p.score, 0);
  EXPECT_EQ(p.max_level[0], 2);
  EXPECT_TRUE(p.game_interrupted);
}

}  // namespace
