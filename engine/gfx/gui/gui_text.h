#pragma once
// Text with the game's bitmap fonts, laid out in screen pixels: font
// quantities are made for the font's creation resolution and scaled to the
// viewport per axis, integer arithmetic with the product first. Only the
// drawing run emits anything.
#include <cstddef>
#include <string>

#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/layout.h"

namespace krel {

class font;

// Red, green, blue, alpha.
struct gui_colour {
  float r = 1, g = 1, b = 1, a = 1;
};
D3DCOLOR gui_argb(const gui_colour& c);

// Left to right from the rectangle's corner; a line feed or a glyph that
// reaches the right edge starts the next line, and a line that starts at or
// below the bottom edge ends the text. Glyphs are never clipped.
void gui_text(const font& f, gui_context& gui, const pixel_rect& rect, const wchar_t* text, std::size_t count,
              D3DCOLOR colour);
// Every font quantity first multiplied by scale and truncated.
void gui_text_scaled(const font& f, gui_context& gui, const pixel_rect& rect, const wchar_t* text, std::size_t count,
                     D3DCOLOR colour, float scale);

// The text moved by the offset in black with the colour's alpha, then the
// text in place.
void gui_text_shadow(gui_point offset, const gui_colour& colour, gui_context& gui, const pixel_rect& rect,
                     const wchar_t* text, std::size_t count, const font& f);
void gui_text_shadow_scaled(gui_point offset, const gui_colour& colour, gui_context& gui, const pixel_rect& rect,
                            const wchar_t* text, std::size_t count, const font& f, float scale);

// Every line centred on the point, measured in the layout's scale.
void gui_text_centered_shadow(const font& f, gui_context& gui, const layout_scale& s, gui_point centre,
                              const std::wstring& text, const gui_colour& colour);
void gui_text_centered_scaled(const gui_colour& colour, gui_context& gui, const layout_scale& s, gui_point centre,
                              const std::wstring& text, const font& f, float scale);
void gui_text_centered_shadow_scaled(gui_context& gui, const layout_scale& s, gui_point centre,
                                     const std::wstring& text, const font& f, const gui_colour& colour, float scale,
                                     gui_point offset);

// Word-wrapped white text; breaks at space, line feed, hyphen and NUL,
// which are not drawn. Lines go on below the rectangle.
void gui_text_wrapped(const wchar_t* text, std::size_t count, const pixel_rect& rect, gui_context& gui,
                      const layout_scale& s, const font& f);

// The label through gui_text's layout at the rectangle: first its shadow,
// moved by (-1, +1), then in the colour of its state.
bool gui_text_button(gui_context& gui, int id, const pixel_rect& rect, const wchar_t* text, std::size_t count,
                     const font& f, D3DCOLOR normal, D3DCOLOR hover, D3DCOLOR pressed);

// A one-line edit of at most 15 characters, focused by a click; returns true
// when Enter was typed.
bool gui_text_edit(gui_context& gui, int id, const pixel_rect& rect, std::wstring& text, const font& f);

constexpr std::size_t gui_text_edit_limit = 15;

}  // namespace krel
