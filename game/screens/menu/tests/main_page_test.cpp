// The main page, the welcome popup and the options popup, driven with
// synthetic GUI input as the player would use them.
#include <gtest/gtest.h>

#include "game/screens/menu/menu_pages.h"
#include "game/state/state_file.h"
#include "menu_page_fixture.h"

namespace krel {
namespace {

using menu_testing::menu_page_fixture;

// Centres of the controls, in layout units.
constexpr gui_point start_button{510, 442};
// These centres must follow the page's layout: a click that misses its control would let the
// checks for ignored clicks pass for the wrong reason.
constexpr gui_point options_button{803, 383};
constexpr gui_point quit_button{737, 627};
constexpr gui_point welcome_ok{503, 483};
constexpr gui_point fixed_camera_box{560, 299};
constexpr gui_point fullscreen_box{560, 225};
constexpr gui_point music_down{558, 379}, music_up{807, 379};
constexpr gui_point sound_down{558, 451}, sound_up{807, 451};
constexpr gui_point options_ok{529, 544};

class main_page : public menu_page_fixture {
 protected:
  void click(gui_point p) { menu_page_fixture::click(p.x, p.y); }
};

TEST_F(main_page, the_welcome_popup_makes_the_first_profile_and_saves_it) {
  state.welcome_popup = true;
  frame();
  // No name: neither OK nor Enter accepts, and the page behind stays deaf.
  click(welcome_ok);
  // Key 13 is Enter, which must refuse an empty name just as OK does.
  frame({gui_event::key(13)});
  click(start_button);
  click(options_button);
  EXPECT_TRUE(state.welcome_popup);
  EXPECT_TRUE(saved.profiles.empty());
  EXPECT_FALSE(state.leaving);
  EXPECT_EQ(state.page, menu_page::main);

  type(L"Ilse");
  click(welcome_ok);
  EXPECT_FALSE(state.welcome_popup);
  // The typed text is cleared once accepted, so it cannot turn up in a later popup.
  EXPECT_TRUE(state.welcome_name.empty());
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.active_profile_index, 0);
  const profile& p = saved.profiles[0];
  EXPECT_EQ(p.name, L"Ilse");
  EXPECT_EQ(p.lives, 3);
  EXPECT_EQ(p.current_level, 1);
  EXPECT_EQ(p.max_level[0], 1);

  saved_state read_back;
  // Reading the file into a separate state proves the profile reached the disk and not just
  // memory.
  load_state_file(config_path_, read_back);
  ASSERT_EQ(read_back.profiles.size(), 1u);
  EXPECT_EQ(read_back.profiles[0].name, L"Ilse");
}

TEST_F(main_page, enter_accepts_a_typed_name) {
  state.welcome_popup = true;
  type(L"Bo");
  frame({gui_event::key(13)});
  ASSERT_EQ(saved.profiles.size(), 1u);
  EXPECT_EQ(saved.profiles[0].name, L"Bo");
}

TEST_F(main_page, start_on_a_fresh_profile_enters_level_one_with_three_lives_and_no_score) {
  profile& p = add_profile(L"Ada");
  // Lives, score, difficulty and game_finished all start with stale values, so the checks below
  // pass only if Start resets each of them.
  p.lives = 0;
  p.score = 4200;
  p.difficulty = 2;
  session.game_finished = true;
  click(start_button);
  EXPECT_TRUE(state.leaving);
  EXPECT_FALSE(state.quit_requested);
  // The selection counts from 0 and current_level from 1, so both name the first level.
  EXPECT_EQ(state.selected_level, 0);
  // A fresh profile goes straight to the game: no page change is asked of the host.
  EXPECT_TRUE(host.faded_to.empty());
  EXPECT_EQ(p.lives, 3);
  EXPECT_EQ(p.score, 0);
  EXPECT_EQ(p.difficulty, 0);
  EXPECT_EQ(p.current_level, 1);
  EXPECT_EQ(p.last_lost_life_level, 1);
  EXPECT_FALSE(session.game_finished);
}

TEST_F(main_page, start_on_a_played_profile_opens_the_level_page_at_the_current_levels_group) {
  struct row {
    int current_level, group;
  };
  // The rows fit (level - 1) / 20 held to at most 3: level 20 gives 19 / 20 = 0, level 21 gives 1,
  // and level 95 would give 4 but stays at 3.
  for (const row& r : {row{2, 0}, row{20, 0}, row{21, 1}, row{40, 1}, row{45, 2}, row{60, 2}, row{61, 3},
                       row{80, 3}, row{95, 3}}) {
    EXPECT_EQ(level_group_of(r.current_level), r.group) << r.current_level;
  }
  profile& p = add_profile(L"Ada");
  p.current_level = 45;
  p.max_level[0] = 50;
  // Start takes the difficulty last used on the level page, checked below as p.difficulty.
  p.level_page_difficulty = 1;
  click(start_button);
  ASSERT_EQ(host.faded_to, std::vector<menu_page>{menu_page::levels});
  // Level 45 lies in group 44 / 20 = 2.
  EXPECT_EQ(state.level_group, 2);
  EXPECT_EQ(p.difficulty, 1);
  EXPECT_FALSE(state.leaving);
  EXPECT_FALSE(state.continue_popup);
}

TEST_F(main_page, quit_leaves_and_nothing_takes_clicks_after_it) {
  add_profile(L"Ada");
  click(quit_button);
  EXPECT_TRUE(state.leaving);
  EXPECT_TRUE(state.quit_requested);
  // Both buttons worked before Quit; leaving now blocks them, so the page stays and selected_level
  // keeps -1, meaning none chosen.
  click(options_button);
  click(start_button);
  EXPECT_EQ(state.page, menu_page::main);
  EXPECT_EQ(state.selected_level, -1);
}

TEST_F(main_page, options_flip_the_fixed_camera_once_per_click_and_step_volumes_in_eighths) {
  add_profile(L"Ada");
  // A known start value makes the two clicks read as on, then off; a box that flipped on both
  // press and release would fail the first check.
  saved.fixed_camera = false;
  click(options_button);
  ASSERT_EQ(state.page, menu_page::options);
  // The main page under the popup does not react.
  click(start_button);
  EXPECT_FALSE(state.leaving);

  click(fixed_camera_box);
  EXPECT_TRUE(saved.fixed_camera);
  click(fixed_camera_box);
  EXPECT_FALSE(saved.fixed_camera);

  click(fullscreen_box);
  // The box raises a flag in the session, and that flag is all this test checks.
  EXPECT_TRUE(session.fullscreen_toggle);

  saved.music_volume = 1.0f;
  click(music_up);
  // Already at the top, so the step up is held at 1.0.
  EXPECT_EQ(saved.music_volume, 1.0f);
  click(music_down);
  // Eighths are exact in a float, so plain equality is enough here.
  EXPECT_EQ(saved.music_volume, 0.875f);
  saved.sound_volume = 0.25f;
  // Two clicks take 0.25 to 0.125 and then 0; the third shows that the volume stops at 0 and does
  // not go negative.
  for (int i = 0; i < 3; ++i) click(sound_down);
  EXPECT_EQ(saved.sound_volume, 0.0f);
  click(sound_up);
  EXPECT_EQ(saved.sound_volume, 0.125f);

  click(options_ok);
  EXPECT_EQ(state.page, menu_page::main);
  // The popup opens and closes by changing state.page, with no fade through the host.
  EXPECT_TRUE(host.faded_to.empty());
}

}  // namespace
}  // namespace krel
