// The menu as a new player meets it, in the built game on an X server of
// the test's own with fresh folders: the welcome popup takes a typed name,
// the options change, Start plays level 1, Escape and YES come back, Quit
// ends the program. config.stream is read back with the tests' own reader.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/testing/config_stream.h"
#include "game/testing/game_process.h"
#include "port/testing/skip_or_fail.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::config_stream;
using krel::testing::wait_until;

class menu_process : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!game.ready()) SKIP_OR_FAIL(game.why_not());
  }
  void keep(const std::string& name) const { game.keep(game.pixels(), "menu_" + name); }
  void click_layout(int lx, int ly) {
    game.move_to_layout(lx, ly);
    std::this_thread::sleep_for(80ms);
    game.click();
    std::this_thread::sleep_for(120ms);
  }
  // What the game last wrote, or nothing yet.
  bool read(config_stream& out) const {
    try {
      out = krel::testing::read_config_stream(game.config_stream_path());
      return true;
    } catch (const krel::testing::config_stream_error&) {
      return false;
    }
  }

  krel::testing::game_process game;
};

TEST_F(menu_process, a_new_player_names_a_profile_sets_options_plays_and_quits) {
  ASSERT_TRUE(game.start({"-window"}));
  ASSERT_TRUE(game.find_window());

  // Until the menu shows, keys and clicks go nowhere: the start pictures
  // take Escape, the welcome popup the name. Once the name is accepted the
  // menu writes config.stream.
  config_stream saved;
  const bool named = wait_until(
      [&] {
        game.key(XK_Escape);
        // The field starts with the account's name.
        for (int i = 0; i < 16; ++i) game.key(XK_BackSpace);
        game.type("Tessa");
        keep("1_welcome");
        click_layout(503, 483);
        return wait_until([&] { return read(saved) && !saved.profiles.empty(); }, 1500ms);
      },
      120s);
  ASSERT_TRUE(named) << game.stderr_text();
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].name, "Tessa");
  EXPECT_EQ(saved.profiles[0].lives, 3);
  EXPECT_FALSE(saved.options.fixed_camera);
  EXPECT_EQ(saved.options.music_volume, 1.0f);

  std::this_thread::sleep_for(500ms);
  keep("2_main");
  click_layout(803, 383);  // Options
  std::this_thread::sleep_for(300ms);
  click_layout(560, 299);  // fixed camera
  click_layout(558, 379);  // music one step down
  std::this_thread::sleep_for(300ms);
  keep("3_options");
  click_layout(529, 544);  // back to the main page

  // Start on a fresh profile goes straight into level 1; the switch saves.
  click_layout(510, 442);
  ASSERT_TRUE(wait_until([&] { return read(saved) && saved.options.fixed_camera; }, 20s)) << game.stderr_text();
  EXPECT_EQ(saved.options.music_volume, 0.875f);
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].current_level, 1);
  EXPECT_EQ(saved.profiles[0].lives, 3);
  EXPECT_EQ(saved.profiles[0].score, 0);
  EXPECT_EQ(saved.options.active_profile, 0);

  std::this_thread::sleep_for(3s);
  keep("4_level1");
  game.key(XK_Escape);
  std::this_thread::sleep_for(500ms);
  keep("5_leave_popup");
  click_layout(364, 483);  // YES
  std::this_thread::sleep_for(2500ms);
  keep("6_back_in_menu");

  // Start again: the interrupted run is offered on the level page; a new
  // game shows the grid, and Escape fades back to the main page.
  click_layout(510, 442);
  std::this_thread::sleep_for(1500ms);
  keep("7_continue_popup");
  click_layout(614, 483);  // new game
  std::this_thread::sleep_for(300ms);
  keep("8_levels");
  game.key(XK_Escape);
  std::this_thread::sleep_for(1500ms);

  click_layout(737, 627);  // Quit
  const auto code = game.wait_for_exit(20s);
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
