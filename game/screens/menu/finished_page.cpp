/*
 * Turns the menu music down on each call, draws two centred texts when the GUI is in its drawing
 * pass, and leaves through a single button. That button clears the session's finished flag and
 * takes the next page from show_scores.
 */
#include "game/screens/menu/finished_page.h"

#include "engine/core/string_table.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/session/session_settings.h"

namespace krel {
namespace {

constexpr int back_id = 0x8000;

}  // namespace

void finished_page(menu_page_context& c) {
  // The scene plays its own theme; the menu music keeps quiet under it.
  if (sound* music = c.host.music()) music->set_volume(volume_to_attenuation(0.0f));
  if (c.gui.drawing) {
    gui_text_centered_shadow_scaled(c.gui, c.layout, scale_point(c.layout, {512, 72}),
                                    string_table_get(L"fin_congrats"), c.title_font, menu_title_colour, 1.8f,
                                    menu_shadow_offset);
    gui_text_centered_shadow_scaled(c.gui, c.layout, scale_point(c.layout, {512, 170}), string_table_get(L"fin_text"),
                                    c.title_font, menu_white, 0.75f, menu_shadow_offset);
  }
  if (menu_button(c, back_id, {23, 666, 192, 87}, c.images.back, c.images.back_pressed)) {
    // The flag is dropped as the page is left, so it does not outlast the congratulations.
    // show_scores is only read here and keeps its value for whoever set it.
    c.session.game_finished = false;
    c.host.go_to_screen(c.session.show_scores ? menu_page::scores : menu_page::main);
  }
}

}  // namespace krel
