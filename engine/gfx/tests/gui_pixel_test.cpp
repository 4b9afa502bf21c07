// What the widgets put on the screen, at the layout's own size and scaled:
// a button in its three looks, a check box and a slider, exact to the
// pixel edges of their scaled rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/gui/layout.h"
#include "gui_device_fixture.h"

namespace {

using namespace krel;

bool near_colour(D3DCOLOR a, D3DCOLOR b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

#define EXPECT_COLOUR(x, y, want)                                                                        \
  EXPECT_PRED2(near_colour, pixel(x, y), static_cast<D3DCOLOR>(want)) << "at " << (x) << ", " << (y) \
                                                                      << " on " << width << " x " << height

class gui_pixels : public gui_device_test {};

TEST_P(gui_pixels, button_shows_normal_hover_and_pressed_inside_its_scaled_rectangle) {
  const pixel_rect r = scale_rect(scale(), {100, 100, 200, 80});
  const texture_region blue = region(L"0000ff"), green = region(L"00ff00"), red = region(L"ff0000");
  int clicks = 0;
  gui_callback cb;
  cb.body = [&](gui_context& g) { clicks += gui_button(g, 1, r, blue, green, red, 0xFF808080u); };
  auto check_look = [&](D3DCOLOR inside) {
    EXPECT_COLOUR(r.x, r.y, inside);
    EXPECT_COLOUR(r.x + r.width - 1, r.y + r.height - 1, inside);
    EXPECT_COLOUR(r.x - 1, r.y, 0);
    EXPECT_COLOUR(r.x, r.y - 1, 0);
    EXPECT_COLOUR(r.x + r.width, r.y + r.height - 1, 0);
    EXPECT_COLOUR(r.x + r.width - 1, r.y + r.height, 0);
  };
  frame({}, cb);
  check_look(0x0000FF);
  frame({gui_event::move(r.x + 5, r.y + 5)}, cb);
  check_look(0x00FF00);
  frame({gui_event::button(0, true)}, cb);
  frame({}, cb);
  check_look(0x800000);  // the pressed image in the pressed colour
  frame({gui_event::button(0, false)}, cb);
  check_look(0x00FF00);
  EXPECT_EQ(clicks, 1);
}

TEST_P(gui_pixels, check_box_draws_its_tick_only_while_set_tinted_when_pressed) {
  const pixel_rect r = scale_rect(scale(), {539, 200, 43, 50});
  const texture_region tick = region(L"ffffff");
  bool value = false;
  gui_callback cb;
  cb.body = [&](gui_context& g) { gui_check_box(g, 0x4A00, r, value, tick); };
  frame({gui_event::move(r.x + 1, r.y + 1)}, cb);
  EXPECT_COLOUR(r.x + 1, r.y + 1, 0);
  frame({gui_event::button(0, true), gui_event::button(0, false)}, cb);
  EXPECT_TRUE(value);
  EXPECT_COLOUR(r.x, r.y, 0xFFFFFF);
  EXPECT_COLOUR(r.x + r.width - 1, r.y + r.height - 1, 0xFFFFFF);
  EXPECT_COLOUR(r.x + r.width, r.y, 0);
  frame({gui_event::button(0, true)}, cb);
  frame({}, cb);
  EXPECT_COLOUR(r.x + 2, r.y + 2, 0xF0F0F0);
}

// A volume slider as the options page builds it: minus and plus buttons
// stepping by an eighth, and a knob at 583 + 157 x value.
TEST_P(gui_pixels, slider_knob_sits_at_both_ends_and_follows_the_buttons) {
  const texture_region minus = region(L"0000ff"), plus = region(L"00ff00"), knob = region(L"ffff00");
  float value = 1.0f;
  const pixel_rect minus_rect = scale_rect(scale(), {534, 351, 49, 57});
  const pixel_rect plus_rect = scale_rect(scale(), {783, 351, 49, 57});
  gui_callback cb;
  cb.body = [&](gui_context& g) {
    if (gui_button(g, 0x4C00, minus_rect, minus, minus, minus, gui_pressed_tint))
      value = std::max(0.0f, value - 0.125f);
    if (gui_button(g, 0x4D00, plus_rect, plus, plus, plus, gui_pressed_tint)) value = std::min(1.0f, value + 0.125f);
    if (g.drawing)
      gui_image(knob, gui_white, g, scale_rect_xywh(scale(), 583 + static_cast<int>(157 * value), 351, 43, 67));
  };
  auto knob_left = [&] { return scale_rect_xywh(scale(), 583 + static_cast<int>(157 * value), 351, 43, 67).x; };
  auto click = [&](const pixel_rect& r) {
    frame({gui_event::move(r.x + 2 - gui->mouse_x, r.y + 2 - gui->mouse_y), gui_event::button(0, true),
           gui_event::button(0, false)},
          cb);
  };
  click(plus_rect);  // already at the top: stays
  EXPECT_EQ(value, 1.0f);
  EXPECT_COLOUR(knob_left(), minus_rect.y + 5, 0xFFFF00);
  EXPECT_COLOUR(knob_left() - 1, minus_rect.y + 5, 0);
  for (int i = 0; i < 9; ++i) click(minus_rect);  // one more than needed
  EXPECT_EQ(value, 0.0f);
  EXPECT_COLOUR(knob_left(), minus_rect.y + 5, 0xFFFF00);
  // Press on plus, drag off and release: no step.
  frame({gui_event::move(plus_rect.x + 2 - gui->mouse_x, 0), gui_event::button(0, true)}, cb);
  frame({gui_event::move(0, 200), gui_event::button(0, false)}, cb);
  EXPECT_EQ(value, 0.0f);
  click(plus_rect);
  click(plus_rect);
  EXPECT_EQ(value, 0.25f);
  EXPECT_COLOUR(knob_left(), minus_rect.y + 5, 0xFFFF00);
}

TEST_P(gui_pixels, shadowed_text_puts_its_shadow_below_left_of_each_glyph) {
  clear_colour = 0xFF0000FFu;
  const auto f = small_font(textures->get(L"font/ffffff"));
  const pixel_rect r = scale_rect(scale(), {100, 100, 400, 50});
  std::wstring t = L"a";
  gui_callback cb;
  cb.body = [&](gui_context& g) { gui_text_shadow({-1, 1}, {1, 1, 0, 1}, g, r, t.data(), t.size(), *f); };
  frame({}, cb);
  // The glyph: 8 x 12 at pen (1, 2), in screen pixels.
  const int gx = r.x + 1 * width / 1024, gy = r.y + 2 * height / 768;
  const int gw = 8 * width / 1024, gh = 12 * height / 768;
  EXPECT_COLOUR(gx, gy, 0xFFFF00);
  EXPECT_COLOUR(gx + gw - 1, gy + gh - 1, 0xFFFF00);
  EXPECT_COLOUR(gx + gw, gy, 0x0000FF);
  EXPECT_COLOUR(gx, gy - 1, 0x0000FF);
  // Shadow: black at alpha 1 over the blue, one pixel left and down.
  EXPECT_COLOUR(gx - 1, gy + gh, 0x000000);
  EXPECT_COLOUR(gx + gw - 2, gy + gh, 0x000000);
  EXPECT_COLOUR(gx - 1, gy, 0x0000FF);  // the shadow starts a row lower
  EXPECT_COLOUR(gx + gw - 1, gy + gh, 0x0000FF);
  EXPECT_COLOUR(gx - 2, gy + gh, 0x0000FF);
  // A second glyph one advance further on, placed from the pen in font
  // units (advance 10 plus its pen 1), not from the first glyph's pixels.
  t = L"aa";
  frame({}, cb);
  const int second = r.x + (10 + 1) * width / 1024;
  EXPECT_COLOUR(second, gy, 0xFFFF00);
  EXPECT_COLOUR(second + gw - 1, gy + gh - 1, 0xFFFF00);
}

INSTANTIATE_TEST_SUITE_P(sizes, gui_pixels, ::testing::Values(screen_size{1024, 768}, screen_size{800, 600}),
                         [](const ::testing::TestParamInfo<screen_size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
