#pragma once
// What the application, the menu and the game screen tell each other about
// what comes next. Lives as long as the application.
#include <cstdint>
#include <string>

namespace krel {

struct saved_state;

struct session_settings {
  session_settings(krel::saved_state* state, std::wstring path) : state(state), config_path(std::move(path)) {}

  krel::saved_state* state;
  std::wstring config_path;
  // 0: none; the menu sets the chosen level + 1, the switch makes 0 into 1.
  std::int32_t level_to_start = 0;
  // Alt+Enter or the options page; the frame toggles the display mode.
  bool fullscreen_toggle = false;
  // Row of a new high-score entry, -1 none.
  std::int32_t high_score_row = -1;
  // The menu opens on the high-score page.
  bool show_scores = false;
  // The game screen finished the game.
  bool game_finished = false;
};

}  // namespace krel
