#pragma once
// Page 4: the high-score table, the row of a new entry pulsing.
#include "engine/gfx/gui/gui_text.h"
#include "game/screens/menu/menu_page_context.h"

namespace krel {

// The pulsing row's colour at s seconds since the menu was entered.
gui_colour high_score_pulse(double s);

void scores_page(menu_page_context& c);

}  // namespace krel
