#pragma once
// Widgets without text. Every clickable widget takes a nonzero id unique on
// its page, runs the hit logic in every run and draws only in the drawing
// run; it returns true exactly once per completed click. Rectangles are
// screen pixels: callers scale their layout first.
#include "engine/gfx/atlas/texture_region.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_hit.h"
#include "engine/gfx/gui/hit_area.h"

namespace krel {

constexpr D3DCOLOR gui_white = 0xFFFFFFFFu;
constexpr D3DCOLOR gui_pressed_tint = 0xFFF0F0F0u;
constexpr D3DCOLOR gui_text_shadow_colour = 0xF0000000u;

// The image into the rectangle, in any run: callers call it only while
// drawing.
void gui_image(const texture_region& image, D3DCOLOR colour, gui_context& gui, const pixel_rect& rect);

bool gui_button(gui_context& gui, int id, const pixel_rect& rect, const texture_region& normal,
                const texture_region& hover, const texture_region& pressed, D3DCOLOR pressed_colour);
// Hit-tested over the area, drawn into the rectangle with the pressed tint.
bool gui_shape_button(gui_context& gui, int id, const pixel_rect& rect, const hit_area& area,
                      const texture_region& normal, const texture_region& hover, const texture_region& pressed);
// Draws the check image only while value is true; a click flips value.
bool gui_check_box(gui_context& gui, int id, const pixel_rect& rect, bool& value, const texture_region& check);

// The hit step of every clickable widget: the hit logic unless disabled,
// and the hover sound when the widget has just become hot.
gui_hit gui_widget_hit(gui_context& gui, int id, const pixel_rect& rect);
gui_hit gui_widget_hit(gui_context& gui, int id, const hit_area& area);
// The click sound of a button: only in the drawing run, never disabled.
void gui_button_click_sound(gui_context& gui, bool clicked);

}  // namespace krel
