// The level grid's unlocks by difficulty, its groups, and the choice
// between continuing an interrupted run and starting anew.
#include <gtest/gtest.h>

#include "game/screens/menu/menu_pages.h"
#include "menu_page_fixture.h"

namespace krel {
namespace {

using menu_testing::menu_page_fixture;

// Centres of the controls, in layout units.
constexpr gui_point back_button{119, 709};
constexpr gui_point difficulty_button{670, 709};
constexpr gui_point next_button{905, 709};
constexpr gui_point continue_yes{364, 483};
constexpr gui_point continue_no{614, 483};

class level_page : public menu_page_fixture {
 protected:
  level_page() { state.page = menu_page::levels; }
  void click(gui_point p) { menu_page_fixture::click(p.x, p.y); }
  // The thumbnail of a position within the shown group.
  void click_level(int position) {
    // Twenty thumbnails to a group, five to a row, with 85 and 63 leading from a corner to the
    // middle. Position 23 gives k = 3, column 3 of row 0, so the click lands at (690, 125). The
    // group itself is not turned here; the test must already show it.
    const int k = position % 20;
    menu_page_fixture::click(68 + 179 * (k % 5) + 85, 62 + 140 * (k / 5) + 63);
  }
};

TEST_F(level_page, a_level_is_open_below_the_highest_reached_at_the_chosen_difficulty) {
  profile& p = add_profile(L"Ada");
  p.current_level = 2;
  // One entry per difficulty, counted from 1, while positions count from 0: a 3 opens positions 0
  // to 2, so the click on 3 must do nothing.
  p.max_level = {3, 1, 1};
  click_level(3);
  EXPECT_FALSE(state.leaving);
  // At Hard only the first level is open.
  click(difficulty_button);
  EXPECT_EQ(p.difficulty, 1);
  click_level(1);
  EXPECT_FALSE(state.leaving);
  click(difficulty_button);
  // Difficulty wraps round: 1, 2, then 0 again, where position 2 is open.
  click(difficulty_button);
  EXPECT_EQ(p.difficulty, 0);

  click_level(2);
  EXPECT_TRUE(state.leaving);
  EXPECT_EQ(state.selected_level, 2);
  EXPECT_EQ(p.lives, 3);
  // No second level once leaving.
  click_level(1);
  EXPECT_EQ(state.selected_level, 2);
}

TEST_F(level_page, next_and_back_walk_the_groups_and_back_leaves_from_the_first) {
  profile& p = add_profile(L"Ada");
  // With all 80 levels open, only the group limits can stop the arrows.
  p.max_level = {80, 1, 1};
  for (int g = 1; g <= 3; ++g) {
    click(next_button);
    EXPECT_EQ(state.level_group, g);
  }
  click(next_button);  // dimmed on the last group
  EXPECT_EQ(state.level_group, 3);
  // Slot 19 of group 3: 3 * 20 + 19 = 79.
  click_level(79);
  EXPECT_EQ(state.selected_level, 79);
  // Picking a level set leaving, which makes the page ignore clicks, so it is cleared by hand
  // before Back is tried.
  state.leaving = false;
  for (int g = 2; g >= 0; --g) {
    click(back_button);
    EXPECT_EQ(state.level_group, g);
  }
  // Stepping between groups stays on the page; only Back from group 0 asks the host for another
  // one.
  EXPECT_TRUE(host.faded_to.empty());
  click(back_button);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
}

class interrupted_run : public level_page {
 protected:
  interrupted_run() {
    profile& p = add_profile(L"Ada");
    p.game_interrupted = true;
    p.current_level = 7;
    p.max_level = {9, 1, 1};
    // Lives and score differ from a new game's 3 and 0, so the tests can tell kept values from
    // reset ones.
    p.lives = 2;
    p.score = 5150;
    state.continue_popup = true;
  }
  profile& p() { return saved.active_profile(); }
};

TEST_F(interrupted_run, continue_goes_on_at_the_current_level_with_lives_and_score_kept) {
  click_level(0);  // the grid is deaf under the popup
  EXPECT_FALSE(state.leaving);
  click(continue_yes);
  EXPECT_FALSE(state.continue_popup);
  EXPECT_TRUE(state.leaving);
  // current_level 7 counts from 1, the selection from 0.
  EXPECT_EQ(state.selected_level, 6);
  EXPECT_EQ(p().lives, 2);
  EXPECT_EQ(p().score, 5150);
  EXPECT_TRUE(p().game_interrupted);
}

TEST_F(interrupted_run, a_new_game_resets_lives_and_score_and_ends_the_interrupted_run) {
  // Set beforehand so that the last check proves the new game clears it.
  session.game_finished = true;
  click(continue_no);
  EXPECT_FALSE(state.continue_popup);
  EXPECT_TRUE(state.new_game_mode);
  // No only closes the popup and turns on new_game_mode; the run starts once a level is picked.
  EXPECT_FALSE(state.leaving);
  click_level(3);
  EXPECT_TRUE(state.leaving);
  EXPECT_EQ(state.selected_level, 3);
  EXPECT_EQ(p().lives, 3);
  EXPECT_EQ(p().score, 0);
  EXPECT_FALSE(p().game_interrupted);
  EXPECT_FALSE(session.game_finished);
}

}  // namespace
}  // namespace krel
