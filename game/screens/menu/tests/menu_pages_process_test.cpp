// The profiles page and the help book in the built game, as a player uses
// them: a second profile added and chosen, the first deleted behind its
// question, the help book paged through to its end; config.stream read back
// with the tests' own reader after each save and after Quit.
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

class menu_pages_process : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
  }
  void keep(const std::string& name) const { game.keep(game.pixels(), "pages_" + name); }
  // A page change fades out and in.
  void after_fade() const { std::this_thread::sleep_for(1300ms); }
  bool main_page_shown() const { return game.wait_for_picture(krel::e2e::shows_main_page, 60s); }
  bool read(config_stream& out) const { return krel::testing::try_read_config_stream(game.config_stream_path(), out); }
  bool saved_with(std::size_t profiles, int active, config_stream& out) const {
    return wait_until(
        [&] { return read(out) && out.profiles.size() == profiles && out.options.active_profile == active; }, 10s);
  }

  krel::testing::game_process game;
};

TEST_F(menu_pages_process, profiles_are_added_chosen_and_deleted_and_the_help_book_pages_to_its_end) {
  config_stream saved;
  ASSERT_TRUE(krel::testing::start_as_new_player(game, "Ilse", saved)) << game.stderr_text();
  ASSERT_TRUE(main_page_shown());

  // "Not you?" opens the profiles page; Add, a name, Select.
  game.click_layout(512, 286);
  after_fade();
  game.click_layout(865, 264);
  game.type("Marek");
  std::this_thread::sleep_for(300ms);
  keep("1_adding");
  game.click_layout(865, 145);
  ASSERT_TRUE(saved_with(2, 1, saved)) << game.stderr_text();
  EXPECT_EQ(saved.profiles[0].name, "Ilse");
  EXPECT_EQ(saved.profiles[1].name, "Marek");
  ASSERT_TRUE(main_page_shown());
  keep("2_main_with_marek");

  // Delete Ilse: choose her row, Delete, the question, Yes; Back saves.
  game.click_layout(512, 286);
  after_fade();
  game.click_layout(300, 150);
  game.click_layout(865, 383);
  std::this_thread::sleep_for(300ms);
  keep("3_delete_question");
  game.click_layout(364, 483);
  std::this_thread::sleep_for(300ms);
  game.click_layout(865, 502);
  ASSERT_TRUE(saved_with(1, 0, saved)) << game.stderr_text();
  EXPECT_EQ(saved.profiles[0].name, "Marek");
  ASSERT_TRUE(main_page_shown());

  // The help book from its first page to its last, then Back.
  game.click_layout(280, 626);
  after_fade();
  keep("4_help_first");
  for (int i = 0; i < 10; ++i) game.click_layout(958, 694);
  std::this_thread::sleep_for(300ms);
  keep("5_help_last");
  game.click_layout(119, 709);
  ASSERT_TRUE(main_page_shown());

  game.click_layout(737, 627);  // Quit
  const auto code = game.wait_for_exit(60s);
  ASSERT_TRUE(code.has_value()) << game.stderr_text();
  EXPECT_EQ(*code, 0) << game.stderr_text();
  ASSERT_TRUE(read(saved));
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].name, "Marek");
  EXPECT_EQ(saved.options.active_profile, 0);
}

}  // namespace
