#pragma once
// The game screen's pages as a player recognises them on screen: the
// popup frame over the field with its separator line (statistics) or
// without (the return-to-menu question).
#include <vector>

#include "game/testing/picture.h"

namespace krel::e2e {

// The start pictures' night blue behind the studio's logo and the title.
bool shows_start_pictures(const testing::picture& p);

// The menu's welcome popup: its panel beside the dark name field.
bool shows_welcome_popup(const testing::picture& p);

// The menu's main page: the white label of its START button.
bool shows_main_page(const testing::picture& p);
// The level page's question whether to carry on an unfinished game: its
// two white lines of text.
bool shows_continue_popup(const testing::picture& p);

// The popup's dark panel fills the middle of the screen.
bool shows_popup(const testing::picture& p);
// The popup with the white line under its title: the statistics page.
bool shows_statistics(const testing::picture& p);

// The achievement page: the golden frame along the screen's edges.
bool shows_achievement_page(const testing::picture& p);

// Hearts in the HUD's top left corner: 0 to 3 (above 3 lives one heart
// shows beside a number, which reads as 1 here).
int hearts_shown(const testing::picture& p);

// The white digits of the HUD's level number, as a mask over their place
// beside the level icon: two levels' numbers give different masks.
std::vector<bool> hud_level_digits(const testing::picture& p);

}  // namespace krel::e2e
