#pragma once
// What a screen switch changes in the active profile.
#include <cstdint>
#include <string>

#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel {

// Menu pages the switch may open first.
constexpr int menu_page_default = 0;
constexpr int menu_page_scores = 4;
constexpr int menu_page_finished = 9;

// Makes a profile active when none is: the first one, or a new one when
// there are none (a "level_name" run on a fresh install). True when it had
// to.
bool ensure_active_profile(saved_state& state);

// Switch to the menu: the page to open, and after a finished game the active
// profile back to level 1. The difficulty was already raised by the game
// screen when it finished the game; it is not raised here again.
int prepare_menu_switch(saved_state& state, session_settings& settings);

// Switch to the game: the level name the game screen loads (empty for the
// profile's current level) and the profile's levels for a new run.
std::wstring prepare_game_switch(saved_state& state, session_settings& settings, const std::wstring& level_name_switch);

}  // namespace krel
