#pragma once
// The pages on the way into a game. Each runs in every pass of the GUI
// frame: hit logic always, pictures and text in the drawing pass only.
#include "game/screens/menu/menu_page_context.h"

namespace krel {

// Page 1 with its welcome popup, and the options popup when page is 5.
void main_page(menu_page_context& c);
void options_popup(menu_page_context& c);
void welcome_popup(menu_page_context& c);
// Page 2: the level grid and the continue-or-new-game popup.
void level_page(menu_page_context& c);

// The level group (0..3) that holds a profile's current level.
int level_group_of(int current_level);

}  // namespace krel
