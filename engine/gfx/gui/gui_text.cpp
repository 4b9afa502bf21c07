/*
 * Draws text as one quad per glyph, and builds shadows, centring, word wrapping, a text button and
 * an edit field on top of that. The drawing functions end in layout(), which runs a pen over the
 * characters and emits quads only in the drawing run. Centring and wrapping first measure with the
 * font's width functions, then hand layout() one line or word at a time. The button and the edit
 * field also react to input, so they must be called in the runs with drawing off as well.
 */
#include "engine/gfx/gui/gui_text.h"

#include <algorithm>

#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_widgets.h"

namespace krel {
namespace {

// Clamps first, since a float outside the byte range must not be cast; 0.5 gives 127.5 + 0.5 =
// 128.
std::uint8_t channel(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

// Font units at the creation resolution to screen pixels.
struct text_metrics {
  int sw, sh, cw, ch;
  // Multiplies before dividing, to lose only the final fraction: 10 units at 1280 over 1024 give
  // 12, where dividing first would give 0.
  int x(int v) const { return v * sw / cw; }
  int y(int v) const { return v * sh / ch; }
};

text_metrics metrics_of(const font& f, const gui_context& gui) {
  return {gui.viewport_width, gui.viewport_height, f.creation_resolution[0], f.creation_resolution[1]};
}

// Measuring goes from the layout size to the screen size, while layout() goes from the font's
// creation resolution to the viewport. Measured and drawn widths agree only while these two ratios
// do.
font_scale measure_scale(const layout_scale& s) {
  return {s.layout_width, s.layout_height, s.screen_width, s.screen_height};
}

// The common layout. Sizes and steps are font quantities times the glyph
// scale, truncated, then scaled to the screen; the pen runs in font units
// and is placed on the screen per glyph (font_units_to_screen), as the
// font's measuring does.
void layout(const font& f, gui_context& gui, const pixel_rect& rect, const wchar_t* text, std::size_t count,
            D3DCOLOR colour, float scale) {
  if (!gui.drawing) return;
  const text_metrics m = metrics_of(f, gui);
  const auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };
  const auto factor = static_cast<double>(scale);
  double pen_units = 0;
  int pen_x = rect.x, pen_y = rect.y;
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint16_t>(text[i]);
    bool line_break = c == 10;
    if (!line_break) {
      const int k = f.kerning(previous, c);
      const glyph& g = f.find_glyph(c);
      // The pen offset and the kerning shift the glyph, but only advance and kerning move the pen.
      // Placing the sum keeps the fractions: three advances of 7 at 1280 over 1024 end at
      // floor(26.25) = 26, while rounding each one would end at 24.
      const int x = rect.x + font_units_to_screen(pen_units + (g.pen_x + k) * factor, m.sw, m.cw);
      const pixel_rect q{x, pen_y + m.y(scaled(g.pen_y)), m.x(scaled(g.width)), m.y(scaled(g.height))};
      gui_emit_quad_if_drawing(gui, g.texture, {g.u0, g.v0, g.u1, g.v1}, q, colour);
      pen_units += (g.advance + k) * factor;
      pen_x = rect.x + font_units_to_screen(pen_units, m.sw, m.cw);
      // Tested after the glyph is emitted, so the glyph that reaches the right edge still stays on
      // this line and the next one wraps.
      line_break = pen_x >= rect.x + rect.width;
    }
    if (line_break) {
      pen_units = 0;
      pen_x = rect.x;
      pen_y += m.y(scaled(f.height));
      // Only the top of a new line is tested: the first line is drawn whatever the height, and a
      // last line may reach below the rectangle.
      if (pen_y >= rect.y + rect.height) return;
    }
    previous = c;
  }
}

// Black with the text's own alpha, so the shadow fades together with the text.
D3DCOLOR shadow_of(const gui_colour& c) { return static_cast<D3DCOLOR>(channel(c.a)) << 24; }

// Calls draw(line rectangle, first, count) for every non-empty line of the
// text centred on the point.
template <class Draw>
void centred_lines(const layout_scale& s, gui_point centre, const std::wstring& text, int line_step,
                   int line_height, Draw&& draw, auto&& width_of) {
  int offset = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::size_t n = end - start;
    if (n > 0) {
      const int w = width_of(text.data() + start, n);
      // The rectangle is made wider than the line so that layout() does not wrap it: a width of
      // 100 gives 50 + 100 + 80 = 230, starting 50 left of the centre.
      draw(pixel_rect{centre.x - w / 2, centre.y + offset, w / 2 + w + 80, line_height}, text.data() + start, n);
    }
    // Empty lines draw nothing but still take their step, so two newlines in a row leave a gap.
    offset += line_step;
    if (end == text.size()) break;
    start = end + 1;
  }
}

// What ends a word in gui_text_wrapped: a space, a newline, a hyphen or a zero code.
bool is_break(wchar_t c) { return c == 32 || c == 10 || c == 45 || c == 0; }

}  // namespace

// Packs alpha in the top byte, then red, green and blue, as D3DCOLOR expects: r 1, g 0.5, b 0, a 1
// give 0xFFFF8000.
D3DCOLOR gui_argb(const gui_colour& c) {
  return static_cast<D3DCOLOR>(channel(c.a)) << 24 | static_cast<D3DCOLOR>(channel(c.r)) << 16 |
         static_cast<D3DCOLOR>(channel(c.g)) << 8 | channel(c.b);
}

void gui_text(const font& f, gui_context& gui, const pixel_rect& rect, const wchar_t* text, std::size_t count,
              D3DCOLOR colour) {
  layout(f, gui, rect, text, count, colour, 1.0f);
}

void gui_text_scaled(const font& f, gui_context& gui, const pixel_rect& rect, const wchar_t* text, std::size_t count,
                     D3DCOLOR colour, float scale) {
  layout(f, gui, rect, text, count, colour, scale);
}

void gui_text_shadow(gui_point offset, const gui_colour& colour, gui_context& gui, const pixel_rect& rect,
                     const wchar_t* text, std::size_t count, const font& f) {
  const pixel_rect moved{rect.x + offset.x, rect.y + offset.y, rect.width, rect.height};
  // The queue is replayed in order, so the shadow goes first to lie under the text. Each glyph
  // takes two places in the queue this way.
  gui_text(f, gui, moved, text, count, shadow_of(colour));
  gui_text(f, gui, rect, text, count, gui_argb(colour));
}

void gui_text_shadow_scaled(gui_point offset, const gui_colour& colour, gui_context& gui, const pixel_rect& rect,
                            const wchar_t* text, std::size_t count, const font& f, float scale) {
  // The offset is in screen pixels and is not multiplied by the scale.
  const pixel_rect moved{rect.x + offset.x, rect.y + offset.y, rect.width, rect.height};
  gui_text_scaled(f, gui, moved, text, count, shadow_of(colour), scale);
  gui_text_scaled(f, gui, rect, text, count, gui_argb(colour), scale);
}

// Lines step by the line height in the layout's scale, like every other
// text function, so centred lines keep their spacing on any screen size.
void gui_text_centered_shadow(const font& f, gui_context& gui, const layout_scale& s, gui_point centre,
                              const std::wstring& text, const gui_colour& colour) {
  const font_scale fs = measure_scale(s);
  // The step is in screen pixels: a height of 32 in a layout 768 high on a screen 1080 high gives
  // 45.
  centred_lines(
      s, centre, text, f.height * s.screen_height / s.layout_height, f.height,
      [&](const pixel_rect& r, const wchar_t* line, std::size_t n) {
        gui_text_shadow({-1, 1}, colour, gui, r, line, n, f);
      },
      [&](const wchar_t* line, std::size_t n) { return f.text_width_screen(line, fs, n); });
}

void gui_text_centered_scaled(const gui_colour& colour, gui_context& gui, const layout_scale& s, gui_point centre,
                              const std::wstring& text, const font& f, float scale) {
  const font_scale fs = measure_scale(s);
  // Truncates after the scale and again after the screen ratio, in the order layout() uses: height
  // 32 at 0.7 gives 22, and from 768 to 1080 that becomes 30.
  const int step = static_cast<int>(static_cast<float>(f.height) * scale) * s.screen_height / s.layout_height;
  centred_lines(
      s, centre, text, step, f.height,
      [&](const pixel_rect& r, const wchar_t* line, std::size_t n) {
        gui_text_scaled(f, gui, r, line, n, gui_argb(colour), scale);
      },
      [&](const wchar_t* line, std::size_t n) { return f.text_width_scaled(line, fs, n, scale); });
}

void gui_text_centered_shadow_scaled(gui_context& gui, const layout_scale& s, gui_point centre,
                                     const std::wstring& text, const font& f, const gui_colour& colour, float scale,
                                     gui_point offset) {
  const font_scale fs = measure_scale(s);
  const int step = static_cast<int>(static_cast<float>(f.height) * scale) * s.screen_height / s.layout_height;
  centred_lines(
      s, centre, text, step, f.height,
      [&](const pixel_rect& r, const wchar_t* line, std::size_t n) {
        // The line is centred by its own width; the shadow's offset plays no part in it.
        const pixel_rect moved{r.x + offset.x, r.y + offset.y, r.width, r.height};
        gui_text_scaled(f, gui, moved, line, n, shadow_of(colour), scale);
        gui_text_scaled(f, gui, r, line, n, gui_argb(colour), scale);
      },
      [&](const wchar_t* line, std::size_t n) { return f.text_width_scaled(line, fs, n, scale); });
}

// Places whole words from left to right, each with its own gui_text call. Every pass takes some
// text or moves to a fresh line, where the same word is tried again. The bottom of the rectangle
// is not checked here, so long text runs on below it.
void gui_text_wrapped(const wchar_t* text, std::size_t count, const pixel_rect& rect, gui_context& gui,
                      const layout_scale& s, const font& f) {
  if (!gui.drawing) return;
  const font_scale fs = measure_scale(s);
  const int line_step = f.height * s.screen_height / s.layout_height;
  const int right = rect.x + rect.width;
  int pen_x = rect.x, pen_y = rect.y;
  auto next_line = [&] {
    pen_x = rect.x;
    pen_y += line_step;
  };
  std::size_t start = 0;
  while (start < count) {
    std::size_t word_end = start;
    while (word_end < count && !is_break(text[word_end])) ++word_end;
    std::size_t gap_end = word_end;
    while (gap_end < count && is_break(text[gap_end])) ++gap_end;
    const std::size_t word_len = word_end - start;
    const int ww = f.text_width_screen(text + start, fs, word_len);
    // With x 100 and width 200, right is 300: at pen 250 a word of 60 would end at 310, so it
    // moves to the next line and fits there.
    if (pen_x + ww < right) {
      gui_text(f, gui, {pen_x, pen_y, ww, rect.height}, text + start, word_len, gui_white);
      pen_x += ww;
      if (pen_x < right) {
        // Each newline in the gap starts a line, so two of them leave an empty one; the other
        // characters move the pen by their own width.
        for (std::size_t i = word_end; i < gap_end; ++i) {
          if (text[i] == 10)
            next_line();
          else
            pen_x += f.text_width_screen(text + i, fs, 1);
        }
      } else {
        next_line();
      }
      start = gap_end;
    } else if (ww >= rect.width) {
      // The word is too wide even for an empty line, so it is cut: what fits in the room left is
      // drawn and the rest goes round the loop again.
      const int room = right - pen_x;
      std::size_t n = f.fit_count(text + start, fs, word_len, room);
      // A rectangle narrower than one glyph would never move on: a fresh
      // line always takes at least one character.
      if (n == 0 && pen_x == rect.x) n = std::min<std::size_t>(1, word_len);
      gui_text(f, gui, {pen_x, pen_y, room, rect.height}, text + start, n, gui_white);
      next_line();
      start += n;
      // An empty word here means a rectangle without width: its gap is
      // passed over a line at a time.
      if (word_len == 0) start = gap_end;
    } else {
      // The word fits on an empty line, so only the pen moves and start stays.
      next_line();
    }
  }
}

bool gui_text_button(gui_context& gui, int id, const pixel_rect& rect, const wchar_t* text, std::size_t count,
                     const font& f, D3DCOLOR normal, D3DCOLOR hover, D3DCOLOR pressed) {
  // The hit test runs with drawing off too, as a press or release may come in any event of the
  // frame. The result can be true in such a run, so the caller must act on it in every run.
  const gui_hit h = gui_widget_hit(gui, id, rect);
  if (gui.drawing) {
    gui_button_click_sound(gui, h.clicked);
    const D3DCOLOR colour = h.state == gui_pressed ? pressed : h.state == gui_hover ? hover : normal;
    // The shadow lies one screen pixel left and down, and goes first so that the text covers it.
    gui_text(f, gui, {rect.x - 1, rect.y + 1, rect.width, rect.height}, text, count, gui_text_shadow_colour);
    gui_text(f, gui, rect, text, count, colour);
  }
  return h.clicked;
}

// Edits the string in place and returns true in the run that receives Enter, which leaves text and
// focus as they are. A press inside takes the focus, and only the focused field reads the typed
// characters. The caret position is shared by all fields through the context. While the GUI is
// disabled the text is still drawn, but without input or caret.
bool gui_text_edit(gui_context& gui, int id, const pixel_rect& rect, std::wstring& text, const font& f) {
  bool entered = false;
  if (!gui.disabled) {
    if (gui.focus_id != id && rect_contains(rect, gui.mouse_x, gui.mouse_y) && (gui.buttons & 1u)) {
      gui.caret_restart = true;
      gui.focus_id = id;
    }
    if (gui.focus_id == id) {
      // caret_pos may come from another field or a longer text, so it is brought into 0..size
      // before it is used as an index.
      std::size_t caret = std::min(static_cast<std::size_t>(std::max(gui.caret_pos, 0)), text.size());
      for (int i = 0; i < gui.char_count; ++i) {
        gui_click_sound(gui);
        const gui_char& e = gui.char_queue[i];
        if (e.is_key) {
          switch (e.code) {
            case 8:
              // Steps back first and erases there: "abc" with the caret at 2 becomes "ac" with the
              // caret at 1. Delete erases at the caret and leaves it in place.
              if (caret > 0) text.erase(--caret, 1);
              break;
            case 13: entered = true; break;
            case 35: caret = text.size(); break;
            case 36: caret = 0; break;
            case 37:
              if (caret > 0) --caret;
              break;
            case 39:
              if (caret < text.size()) ++caret;
              break;
            case 46:
              if (caret < text.size()) text.erase(caret, 1);
              break;
            default: break;
          }
        } else if (e.code >= 32 && text.size() < gui_text_edit_limit) {
          // Inserts before the caret and moves past it: x typed into "ab" at 1 gives "axb" with
          // the caret at 2. Codes below 32 are control characters and are skipped.
          text.insert(caret++, 1, static_cast<wchar_t>(e.code));
        }
      }
      gui.caret_pos = static_cast<int>(caret);
    }
  }
  if (gui.drawing) gui_text(f, gui, rect, text.data(), text.size(), gui_white);
  if (gui.focus_id == id && gui.caret_image.texture.valid() && gui.caret_visible && gui.drawing &&
      !gui.disabled) {
    const text_metrics m = metrics_of(f, gui);
    const auto caret = static_cast<std::size_t>(gui.caret_pos);
    // The caret stands after the width of the text before it, on the top line of the rectangle.
    // Its own width is a share of the line height: 0.1 * 32 is cut to 3 units, which at 1920 over
    // 1024 gives 5 pixels.
    const pixel_rect r{rect.x + m.x(f.text_width(text.data(), std::min(caret, text.size()))), rect.y,
                       m.x(static_cast<int>(gui.caret_width_factor * static_cast<float>(f.height))), m.y(f.height)};
    gui_image(gui.caret_image, gui_white, gui, r);
  }
  return entered;
}

}  // namespace krel
