#include "game/screens/menu/awards_page.h"

#include "engine/gfx/gui/gui_zwrite_item.h"
#include "game/achievements/achievement_dialog.h"
#include "game/gui/ingame_gui.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/state/saved_state.h"

namespace krel {
namespace {

constexpr int back_id = 0x7D00;

int earned_mask(const saved_state& s) {
  if (s.active_profile_index < 0 || s.active_profile_index >= static_cast<int>(s.profiles.size())) return 0;
  return s.active_profile().achievement_mask;
}

}  // namespace

void awards_page(menu_page_context& c) {
  menu_background(c, c.images.ach_background);
  // The shelf draws models through the in-game GUI; without it (tests
  // without a device) only the controls remain.
  if (c.achievements && c.igui) {
    // The scene behind leaves its depth; the trophies must not sink into it.
    if (c.gui.drawing)
      gui_queue_zwrite_rect(c.gui, {0, 0, c.layout.screen_width, c.layout.screen_height}, c.igui->batch.effect());
    c.achievements->draw(*c.igui, earned_mask(c.saved));
  }
  if (menu_button(c, back_id, {23, 666, 192, 87}, c.images.back, c.images.back_pressed))
    c.host.go_to_screen(menu_page::main);
}

}  // namespace krel
