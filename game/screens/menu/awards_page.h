#pragma once
// Page 6: the trophy shelf of the active profile.
#include "game/screens/menu/menu_page_context.h"

namespace krel {

void awards_page(menu_page_context& c);

}  // namespace krel
