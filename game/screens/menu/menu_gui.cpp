#include "game/screens/menu/menu_page_context.h"
#include "game/screens/menu/awards_page.h"
#include "game/screens/menu/finished_page.h"
#include "game/screens/menu/help_pages.h"
#include "game/screens/menu/menu_pages.h"
#include "game/screens/menu/profiles_page.h"
#include "game/screens/menu/scores_page.h"

namespace krel {

void menu_gui(menu_page_context& c) {
  // Once the screen fades out for the game or the end nothing may change:
  // a later click could pick a second level or a locked one.
  menu_set_disabled(c, false);
  switch (c.state.page) {
    case menu_page::main:
    case menu_page::options:  // a popup over the main page
      main_page(c);
      break;
    case menu_page::levels:
      level_page(c);
      break;
    case menu_page::scores:
      scores_page(c);
      break;
    case menu_page::awards:
      awards_page(c);
      break;
    case menu_page::profiles:
      profiles_page(c);
      break;
    case menu_page::help:
      help_page(c);
      break;
    case menu_page::finished:
      finished_page(c);
      break;
    default:
      break;
  }
  // The context is shared with the game screen, which must find it enabled.
  c.gui.disabled = false;
}

}  // namespace krel
