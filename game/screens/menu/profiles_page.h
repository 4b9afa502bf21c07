#pragma once
// Page 7: the player profiles. Add a name, pick one to play with, delete
// one after "are you sure". At most ten are made here; one always stays.
#include "game/screens/menu/menu_page_context.h"

namespace krel {

constexpr int menu_max_profiles = 10;

void profiles_page(menu_page_context& c);

}  // namespace krel
