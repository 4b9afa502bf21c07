#pragma once
// What the menu's pages remember between frames while the menu screen
// lives. The screen makes a fresh one at every switch to the menu.
#include <string>

#include "game/screens/menu/menu_page.h"

namespace krel {

struct menu_page_state {
  menu_page page = menu_page::main;
  menu_page next_page = menu_page::none;  // shown once the fade-out ends
  menu_page previous_page = menu_page::none;

  int level_group = 0;        // 0..3: twenty levels each
  int selected_level = -1;    // position in the grid, -1 none
  int selected_profile = -1;  // row on the profiles page, -1 none
  std::wstring welcome_name;
  std::wstring new_profile_name;

  bool welcome_popup = false;   // no profile yet: ask for a name
  bool continue_popup = false;  // an interrupted run: continue or start anew
  bool new_game_mode = false;   // the next level click starts a new run
  bool delete_confirm = false;  // the profiles page asks "are you sure"
  bool add_mode = false;        // the profiles page takes a new name
  bool leaving = false;         // fading out for the game or for the end
  bool quit_requested = false;  // leaving ends the program
};

}  // namespace krel
