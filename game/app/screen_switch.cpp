/*
 * Adjusts the saved state and session settings just before a screen is replaced. Both switches run
 * ensure_active_profile before they take a reference from active_profile(), since the stored index
 * may be out of range and the call may add a profile.
 */
#include "game/app/screen_switch.h"

#include "engine/core/log/log.h"

namespace krel {

bool ensure_active_profile(saved_state& state) {
  const auto count = static_cast<std::int32_t>(state.profiles.size());
  if (state.active_profile_index >= 0 && state.active_profile_index < count) return false;
  if (state.profiles.empty()) {
    profile p;
    p.name = L"Player";
    p.lives = 3;  // as a new game starts
    state.profiles.push_back(p);
    KREL_LOG(log_game(), "No profile yet: created one for this run");
  }
  state.active_profile_index = 0;
  return true;
}

int prepare_menu_switch(saved_state& state, session_settings& settings) {
  if (settings.game_finished) {
    // Cleared here so that the finished page opens once; the next switch falls through to the
    // scores or default page.
    settings.game_finished = false;
    ensure_active_profile(state);
    profile& p = state.active_profile();
    p.current_level = 1;
    p.last_lost_life_level = 1;
    p.projectile_break_level = 0;
    return menu_page_finished;
  }
  return settings.show_scores ? menu_page_scores : menu_page_default;
}

std::wstring prepare_game_switch(saved_state& state, session_settings& settings, const std::wstring& level_name_switch) {
  settings.show_scores = false;
  settings.high_score_row = -1;
  ensure_active_profile(state);
  profile& p = state.active_profile();
  std::wstring level_name;
  // The named level counts only while no level was chosen, and leaves current_level as it is.
  if (!level_name_switch.empty() && settings.level_to_start == 0) {
    level_name = level_name_switch;
  } else {
    if (settings.level_to_start == 0) settings.level_to_start = 1;
    p.current_level = settings.level_to_start;
  }
  // Needs current_level already set: a new run at level 5 stores 4 and 5, while an interrupted
  // game keeps its own marks.
  if (!p.game_interrupted) {
    p.projectile_break_level = p.current_level - 1;
    p.last_lost_life_level = p.current_level;
  }
  return level_name;
}

}  // namespace krel
