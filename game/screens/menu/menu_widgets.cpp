/*
 * Scales the menu's layout rectangles to the viewport and passes them to the GUI's buttons and
 * images. Buttons run in every pass because they also test for hits, while pictures wait for the
 * drawing pass.
 */
#include "game/screens/menu/menu_widgets.h"

#include "engine/gfx/gui/gui_widgets.h"

namespace krel {

pixel_rect menu_scale(const menu_page_context& c, const menu_rect& r) {
  return scale_rect_xywh(c.layout, r.x, r.y, r.w, r.h);
}

bool menu_button(menu_page_context& c, int id, const menu_rect& r, const texture_region& normal,
                 const texture_region& hover, D3DCOLOR tint) {
  return gui_button(c.gui, id, menu_scale(c, r), normal, hover, normal, tint);
}

bool menu_round_button(menu_page_context& c, int id, const menu_rect& r, const gui_circle& circle,
                       const texture_region& normal, const texture_region& hover) {
  // Circle and rectangle go through the same scale, or the hit area would drift off the picture.
  const circle_hit_area area(scale_circle(c.layout, circle));
  return gui_shape_button(c.gui, id, menu_scale(c, r), area, normal, hover, normal);
}

void menu_image(menu_page_context& c, const texture_region& image, const menu_rect& r, D3DCOLOR colour) {
  if (c.gui.drawing) gui_image(image, colour, c.gui, menu_scale(c, r));
}

void menu_background(menu_page_context& c, const texture_region& image) {
  // Already in screen pixels, so menu_scale() is not applied.
  if (c.gui.drawing) gui_image(image, gui_white, c.gui, {0, 0, c.layout.screen_width, c.layout.screen_height});
}

}  // namespace krel
