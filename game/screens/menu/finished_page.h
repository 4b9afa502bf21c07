#pragma once
// Page 9, over the game-finished scene: congratulations, and Back to the
// high scores when the run made one, else to the main page.
#include "game/screens/menu/menu_page_context.h"

namespace krel {

void finished_page(menu_page_context& c);

}  // namespace krel
