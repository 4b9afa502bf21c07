/*
 * Checks what switching to the menu or to the game does to the saved state and the session
 * settings. Cases build a saved_state, run the switch, and compare its return value, a menu page
 * or a level name, along with the profile and settings left behind. The last test covers states
 * with no active profile, which the switch to the game must repair first.
 */
#include <gtest/gtest.h>

#include "game/app/screen_switch.h"

namespace krel {
namespace {

// Makes the profile active by its index and returns a new state, so changes made in one case do
// not reach the next.
saved_state with_profile(const profile& p) {
  saved_state s;
  s.profiles.push_back(p);
  s.active_profile_index = 0;
  return s;
}

TEST(screen_switch, to_the_menu) {
  profile p;
  p.difficulty = 2;
  p.current_level = 80;
  p.last_lost_life_level = 40;
  p.projectile_break_level = 30;
  {
    // Finished at Insane: the finished page, level 1, the difficulty kept.
    saved_state s = with_profile(p);
    session_settings settings{nullptr, L""};
    settings.game_finished = true;
    // Both flags are set to show that the finished page wins over the scores page.
    settings.show_scores = true;
    EXPECT_EQ(prepare_menu_switch(s, settings), menu_page_finished);
    // The flag is used up by the switch, so the finished page is not chosen again the next time.
    EXPECT_FALSE(settings.game_finished);
    EXPECT_EQ(s.profiles[0].difficulty, 2);
    EXPECT_EQ(s.profiles[0].current_level, 1);
    EXPECT_EQ(s.profiles[0].last_lost_life_level, 1);
    EXPECT_EQ(s.profiles[0].projectile_break_level, 0);
  }
  {
    // Normal finished for the first time: the game screen has already moved
    // the profile to Hard; the switch must not move it on to Insane.
    profile normal = p;
    normal.difficulty = 1;
    saved_state s = with_profile(normal);
    session_settings settings{nullptr, L""};
    settings.game_finished = true;
    prepare_menu_switch(s, settings);
    EXPECT_EQ(s.profiles[0].difficulty, 1);
  }
  {
    saved_state s = with_profile(p);
    session_settings settings{nullptr, L""};
    settings.show_scores = true;
    EXPECT_EQ(prepare_menu_switch(s, settings), menu_page_scores);
    settings.show_scores = false;
    EXPECT_EQ(prepare_menu_switch(s, settings), menu_page_default);
    // Without a finished game the whole profile, levels included, must stay as it was through both
    // switches.
    EXPECT_EQ(s.profiles[0], p);
  }
}

// A run that was not interrupted gets its other two levels from the current one: the same for the
// last lost life, one less for the projectile break, so level 3 gives 3, 3 and 2. An interrupted
// run keeps its stored 5 and 4.
TEST(screen_switch, to_the_game) {
  profile fresh;
  fresh.current_level = 7;
  profile interrupted = fresh;
  interrupted.game_interrupted = true;
  interrupted.last_lost_life_level = 5;
  interrupted.projectile_break_level = 4;
  const struct {
    const char* name;
    profile p;
    // 0 means no level was chosen. It stays 0 when the switch names a level, and becomes 1 when
    // there is no name either.
    std::int32_t level_to_start;
    std::wstring level_switch;
    std::wstring level_name;
    std::int32_t current, lost_life, projectile_break, level_to_start_after;
  } rows[] = {
      {"level_name switch, no level chosen", fresh, 0, L"test_level", L"test_level", 7, 7, 6, 0},
      {"level chosen beats the switch", fresh, 3, L"test_level", L"", 3, 3, 2, 3},
      {"no level chosen starts at 1", fresh, 0, L"", L"", 1, 1, 0, 1},
      {"an interrupted run keeps its levels", interrupted, 7, L"", L"", 7, 5, 4, 7},
  };
  for (const auto& r : rows) {
    saved_state s = with_profile(r.p);
    session_settings settings{nullptr, L""};
    settings.level_to_start = r.level_to_start;
    // The scores flag and the row are set beforehand so that the checks at the end prove the
    // switch clears them, the row to -1.
    settings.show_scores = true;
    settings.high_score_row = 3;
    EXPECT_EQ(prepare_game_switch(s, settings, r.level_switch), r.level_name) << r.name;
    EXPECT_EQ(s.profiles[0].current_level, r.current) << r.name;
    EXPECT_EQ(s.profiles[0].last_lost_life_level, r.lost_life) << r.name;
    EXPECT_EQ(s.profiles[0].projectile_break_level, r.projectile_break) << r.name;
    EXPECT_EQ(settings.level_to_start, r.level_to_start_after) << r.name;
    EXPECT_FALSE(settings.show_scores);
    EXPECT_EQ(settings.high_score_row, -1);
  }
}

TEST(screen_switch, a_run_without_a_profile_gets_one) {
  // "-level_name" on a fresh install: no profile at all.
  saved_state s;
  ASSERT_TRUE(s.profiles.empty());
  session_settings settings{nullptr, L""};
  EXPECT_EQ(prepare_game_switch(s, settings, L"test_level"), L"test_level");
  ASSERT_EQ(s.profiles.size(), 1u);
  EXPECT_EQ(s.active_profile_index, 0);
  EXPECT_FALSE(s.profiles[0].name.empty());
  // Without lives the first lost ball would end the game.
  EXPECT_EQ(s.profiles[0].lives, 3);
  // Profiles but none active: the first one.
  saved_state two;
  two.profiles.resize(2);
  two.active_profile_index = -1;
  // Returns true when it had to change the state and false once a profile is active, as the second
  // call shows. With two profiles present it picks index 0 and adds none.
  EXPECT_TRUE(ensure_active_profile(two));
  EXPECT_EQ(two.active_profile_index, 0);
  EXPECT_EQ(two.profiles.size(), 2u);
  EXPECT_FALSE(ensure_active_profile(two));
}

}  // namespace
}  // namespace krel
