#pragma once
// The look every menu page shares: text colours, image buttons with their
// hover pictures, dimmed controls and full-screen backgrounds. Rectangles
// are in the 1024 x 768 layout; these scale them.
#include "engine/gfx/atlas/texture_region.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/hit_area.h"
#include "game/screens/menu/menu_page_context.h"

namespace krel {

constexpr gui_colour menu_title_colour{1.0f, 248 / 255.0f, 208 / 255.0f, 1.0f};
constexpr gui_colour menu_label_colour{1.0f, 240 / 255.0f, 192 / 255.0f, 1.0f};
constexpr gui_colour menu_greeting_colour{240 / 255.0f, 232 / 255.0f, 160 / 255.0f, 1.0f};
constexpr gui_colour menu_white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr gui_point menu_shadow_offset{-1, 1};
// A control that is not available: drawn grey and deaf.
constexpr D3DCOLOR menu_dimmed_colour = 0xC0808080u;
// A locked level thumbnail.
constexpr D3DCOLOR menu_locked_colour = 0x80808080u;

struct menu_rect {
  int x, y, w, h;
};

pixel_rect menu_scale(const menu_page_context& c, const menu_rect& r);

// Normal picture, its hover look, normal again while pressed, with the
// pressed tint. True once per click.
bool menu_button(menu_page_context& c, int id, const menu_rect& r, const texture_region& normal,
                 const texture_region& hover, D3DCOLOR tint = 0xFFF0F0F0u);
// The same over a circle.
bool menu_round_button(menu_page_context& c, int id, const menu_rect& r, const gui_circle& circle,
                       const texture_region& normal, const texture_region& hover);
// Drawing run only.
void menu_image(menu_page_context& c, const texture_region& image, const menu_rect& r,
                D3DCOLOR colour = 0xFFFFFFFFu);
void menu_background(menu_page_context& c, const texture_region& image);

}  // namespace krel
