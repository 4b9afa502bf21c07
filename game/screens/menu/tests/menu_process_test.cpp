// The menu as a new player meets it, in the built game on an X server of
// the test's own with fresh folders: the welcome popup takes a typed name,
// the options change, Start plays level 1, Escape and YES come back, Quit
// ends the program. config.stream is read back with the tests' own reader.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/e2e/game_pages.h"
#include "game/testing/config_stream.h"
#include "game/testing/game_process.h"
#include "game/testing/process_test.h"
#include "game/testing/new_player.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::config_stream;
using krel::testing::wait_until;

class menu_process : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
  }
  void keep(const std::string& name) const { game.keep(game.pixels(), "menu_" + name); }
  // Waits for what a page change brings, however slowly the game draws.
  bool until_shown(bool (*shows)(const krel::testing::picture&)) const {
    return game.wait_for_picture(shows, 60s);
  }
  // What the game last wrote, or nothing yet.
  bool read(config_stream& out) const { return krel::testing::try_read_config_stream(game.config_stream_path(), out); }

  krel::testing::game_process game;
};

TEST_F(menu_process, a_new_player_names_a_profile_sets_options_plays_and_quits) {
  config_stream saved;
  ASSERT_TRUE(krel::testing::start_as_new_player(game, "Tessa", saved, [&] { keep("1_welcome"); }))
      << game.stderr_text();
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].name, "Tessa");
  EXPECT_EQ(saved.profiles[0].lives, 3);
  EXPECT_FALSE(saved.options.fixed_camera);
  EXPECT_EQ(saved.options.music_volume, 1.0f);

  ASSERT_TRUE(until_shown(krel::e2e::shows_main_page));
  keep("2_main");
  game.click_layout(803, 383);  // Options
  std::this_thread::sleep_for(300ms);
  game.click_layout(560, 299);  // fixed camera
  game.click_layout(558, 379);  // music one step down
  std::this_thread::sleep_for(300ms);
  keep("3_options");
  game.click_layout(529, 544);  // back to the main page
  ASSERT_TRUE(until_shown(krel::e2e::shows_main_page));

  // Start on a fresh profile goes straight into level 1; the switch saves.
  game.click_layout(510, 442);
  ASSERT_TRUE(wait_until([&] { return read(saved) && saved.options.fixed_camera; }, 60s)) << game.stderr_text();
  EXPECT_EQ(saved.options.music_volume, 0.875f);
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].current_level, 1);
  EXPECT_EQ(saved.profiles[0].lives, 3);
  EXPECT_EQ(saved.profiles[0].score, 0);
  EXPECT_EQ(saved.options.active_profile, 0);

  std::this_thread::sleep_for(3s);
  keep("4_level1");
  game.key(XK_Escape);
  ASSERT_TRUE(until_shown(krel::e2e::shows_popup));
  keep("5_leave_popup");
  game.click_layout(364, 483);  // YES
  ASSERT_TRUE(until_shown(krel::e2e::shows_main_page));
  keep("6_back_in_menu");

  // Start again: the interrupted run is offered on the level page; a new
  // game shows the grid, and Escape fades back to the main page.
  game.click_layout(510, 442);
  ASSERT_TRUE(until_shown(krel::e2e::shows_continue_popup));
  keep("7_continue_popup");
  game.click_layout(614, 483);  // new game
  std::this_thread::sleep_for(300ms);
  keep("8_levels");
  game.key(XK_Escape);
  ASSERT_TRUE(until_shown(krel::e2e::shows_main_page));

  game.click_layout(737, 627);  // Quit
  const auto code = game.wait_for_exit(60s);
  ASSERT_TRUE(code.has_value()) << game.stderr_text();
  EXPECT_EQ(*code, 0) << game.stderr_text();

  ASSERT_TRUE(read(saved));
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].name, "Tessa");
  EXPECT_TRUE(saved.profiles[0].game_interrupted);
  EXPECT_TRUE(saved.options.fixed_camera);
  EXPECT_EQ(saved.options.music_volume, 0.875f);
  EXPECT_EQ(saved.options.sound_volume, 1.0f);
}

}  // namespace
