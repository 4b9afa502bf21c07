// Text layout without a window: where every glyph lands, line breaks, the
// centred and wrapped forms, text buttons and the text edit's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "gui_support.h"

namespace {

using namespace krel;

struct text_fixture : ::testing::Test {
  gui_context gui{nullptr};
  std::unique_ptr<font> f = small_font();
  void screen(int w, int h) {
    gui.viewport_width = w;
    gui.viewport_height = h;
  }
  std::vector<std::vector<int>> rects() const {
    std::vector<std::vector<int>> out;
    for (const gui_quad& q : gui.quad_queue) out.push_back({q.rect.x, q.rect.y, q.rect.width, q.rect.height});
    return out;
  }
  std::vector<int> xs() const {
    std::vector<int> out;
    for (const gui_quad& q : gui.quad_queue) out.push_back(q.rect.x);
    return out;
  }
  std::vector<int> ys() const {
    std::vector<int> out;
    for (const gui_quad& q : gui.quad_queue) out.push_back(q.rect.y);
    return out;
  }
};

TEST_F(text_fixture, glyphs_scale_per_axis_with_kerning_and_line_feeds) {
  screen(2048, 1536);
  const std::wstring t = L"ab\na";
  gui_text(*f, gui, {100, 50, 1000, 1000}, t.data(), t.size(), 0xFF112233u);
  // a: pen (1, 2) x2; b: kerning -3 applies to its offset and advance; the
  // line feed moves down 16 x 2 and draws nothing.
  const std::vector<std::vector<int>> expected = {
      {102, 54, 16, 24}, {120 - 6, 50, 32, 24}, {102, 86, 16, 24}};
  EXPECT_EQ(rects(), expected);
  EXPECT_EQ(gui.quad_queue[0].colour, 0xFF112233u);
}

TEST_F(text_fixture, lines_break_after_the_glyph_that_reaches_the_edge_and_end_at_the_bottom) {
  const std::wstring t = L"aaaaaaaaa";
  gui_text(*f, gui, {0, 0, 25, 40}, t.data(), t.size(), gui_white);
  // 10, 20, 30 >= 25: three glyphs a line; the third line starts at 32 < 40,
  // the fourth would start at 48.
  EXPECT_EQ(xs(), (std::vector<int>{1, 11, 21, 1, 11, 21, 1, 11, 21}));
  gui.quad_queue.clear();
  gui_text(*f, gui, {0, 0, 25, 32}, t.data(), t.size(), gui_white);
  EXPECT_EQ(gui.quad_queue.size(), 6u);

  gui.quad_queue.clear();
  gui_text(*f, gui, {0, 0, 25, 32}, t.data(), 0, gui_white);
  gui.drawing = false;
  gui_text(*f, gui, {0, 0, 25, 32}, t.data(), t.size(), gui_white);
  EXPECT_TRUE(gui.quad_queue.empty());
}

TEST_F(text_fixture, scaled_text_truncates_sizes_and_places_its_pen_in_font_units) {
  screen(2048, 1536);
  const std::wstring t = L"aa\na";
  gui_text_scaled(*f, gui, {0, 0, 1000, 1000}, t.data(), t.size(), gui_white, 0.5f);
  // pen 5 units a glyph x2, offset 0.5 x2; size trunc(4) x2 by trunc(6) x2,
  // line trunc(8) x2
  const std::vector<std::vector<int>> expected = {{1, 2, 8, 12}, {11, 2, 8, 12}, {1, 18, 8, 12}};
  EXPECT_EQ(rects(), expected);
}

// Small text on a screen that is not the font's own size: rounding every
// glyph's advance on its own took a few pixels from each word gap of the
// statistics page ("Bricks hit byballs"). The pen keeps font units instead,
// so every glyph lands within a pixel of where the font puts it, and
// measured widths end where the drawn text does.
TEST_F(text_fixture, small_scaled_text_keeps_its_word_gaps) {
  font play;  // the statistics font's metrics of y, space and b
  const auto add = [&](wchar_t c, int advance, int width, int pen_x) {
    glyph g;
    g.advance = advance;
    g.width = width;
    g.pen_x = pen_x;
    play.glyphs[static_cast<std::uint16_t>(c)] = g;
  };
  add(L'b', 21, 20, 1);
  add(L'y', 18, 20, -1);
  add(L' ', 8, 2, 0);
  const std::wstring t = L"by b";
  struct row {
    int width, height;
    float scale;
  };
  for (const row r : {row{1000, 750, 0.55f}, row{1024, 768, 0.55f}, row{1000, 750, 1.0f}, row{1500, 1125, 1.3f},
                      row{800, 600, 0.8f}}) {
    SCOPED_TRACE(::testing::Message() << r.width << " x " << r.height << " at " << r.scale);
    screen(r.width, r.height);
    gui.quad_queue.clear();
    gui_text_scaled(play, gui, {100, 0, 1000, 100}, t.data(), t.size(), gui_white, r.scale);
    ASSERT_EQ(gui.quad_queue.size(), 4u);
    const double unit = r.scale * r.width / 1024.0;
    // From y's quad (a unit left of its pen) to b's (a unit right of its
    // pen, a space after y).
    const double gap = (gui.quad_queue[3].rect.x - gui.quad_queue[1].rect.x) - (1 + 18 + 8 + 1) * unit;
    EXPECT_NEAR(gap, 0.0, 1.0);
    const int measured = play.text_width_scaled(t.data(), {1024, 768, r.width, r.height}, 3, r.scale);
    EXPECT_NEAR(gui.quad_queue[3].rect.x - 100, measured + 1 * unit, 1.0);
  }
}

TEST_F(text_fixture, shadow_is_drawn_first_in_black_with_the_colours_alpha) {
  const std::wstring t = L"a";
  gui_text_shadow({-1, 1}, {1.0f, 0.5f, 0.0f, 0.5f}, gui, {10, 10, 100, 100}, t.data(), t.size(), *f);
  ASSERT_EQ(gui.quad_queue.size(), 2u);
  EXPECT_EQ(gui.quad_queue[0].colour, 0x80000000u);
  EXPECT_EQ(gui.quad_queue[0].rect.x, 10);  // 10 - 1 + pen 1
  EXPECT_EQ(gui.quad_queue[0].rect.y, 13);
  EXPECT_EQ(gui.quad_queue[1].colour, 0x80FF8000u);
  EXPECT_EQ(gui.quad_queue[1].rect.x, 11);
  EXPECT_EQ(gui_argb({2.0f, -1.0f, 0.25f, 1.0f}), 0xFFFF0040u);
}

TEST_F(text_fixture, centred_lines_are_measured_in_the_layout_and_step_in_its_scale) {
  screen(2048, 1536);
  const layout_scale s{1024, 768, 2048, 1536};
  gui_text_centered_shadow(*f, gui, s, {500, 100}, L"ab\n\naa", {1, 1, 1, 1});
  // Widths are measured at layout size and doubled for this screen: "ab" is
  // 54 pixels wide, so it starts 27 left of the centre; "aa" is 40. The empty
  // line between them moves the pen down too, so "aa" sits two lines (of 16
  // at layout size, 32 here) below "ab".
  ASSERT_EQ(gui.quad_queue.size(), 8u);  // shadow and text of each glyph
  EXPECT_EQ(gui.quad_queue[2].rect.x, 500 - 27 + 2);
  EXPECT_EQ(gui.quad_queue[2].rect.y, 100 + 4);
  EXPECT_EQ(gui.quad_queue[6].rect.x, 500 - 20 + 2);
  EXPECT_EQ(gui.quad_queue[6].rect.y, 100 + 2 * 32 + 4);

  gui.quad_queue.clear();
  gui_text_centered_scaled({1, 1, 1, 1}, gui, s, {500, 100}, L"a\na", *f, 0.5f);
  ASSERT_EQ(gui.quad_queue.size(), 2u);
  EXPECT_EQ(gui.quad_queue[1].rect.y - gui.quad_queue[0].rect.y, 16);  // trunc(16 x 0.5) x2

  gui.quad_queue.clear();
  gui_text_centered_shadow_scaled(gui, s, {500, 100}, L"a\na", *f, {1, 1, 1, 0.5f}, 1.0f, {2, 3});
  ASSERT_EQ(gui.quad_queue.size(), 4u);
  EXPECT_EQ(gui.quad_queue[0].rect.x - gui.quad_queue[1].rect.x, 2);
  EXPECT_EQ(gui.quad_queue[0].colour, 0x80000000u);
  EXPECT_EQ(gui.quad_queue[2].rect.y - gui.quad_queue[0].rect.y, 32);
}

TEST_F(text_fixture, wrapped_text_moves_whole_words_and_splits_only_words_wider_than_the_rectangle) {
  const layout_scale s{1024, 768, 1024, 768};
  struct row {
    const wchar_t* text;
    int width;
    std::vector<int> x, y;
  } rows[] = {
      // "aa" = 20, space 5: the second word would end at 45 >= 40
      {L"aa aa", 40, {1, 11, 1, 11}, {2, 2, 18, 18}},
      // ends exactly at the edge (20 + 5 + 20 = 45 = 45): next line
      {L"aa aa", 45, {1, 11, 1, 11}, {2, 2, 18, 18}},
      {L"aa aa", 46, {1, 11, 26, 36}, {2, 2, 2, 2}},
      // a hyphen breaks and is not drawn; a line feed starts a line
      {L"a-a\na", 100, {1, 17, 1}, {2, 2, 18}},
      // a word wider than the rectangle is cut where it stops fitting
      {L"aaaaa", 25, {1, 11, 1, 11, 1}, {2, 2, 18, 18, 34}},
  };
  for (const row& r : rows) {
    gui.quad_queue.clear();
    const std::wstring t = r.text;
    gui_text_wrapped(t.data(), t.size(), {0, 0, r.width, 16}, gui, s, *f);
    EXPECT_EQ(xs(), r.x) << r.text << " in " << r.width;
    EXPECT_EQ(ys(), r.y) << r.text << " in " << r.width;
  }
}

TEST_F(text_fixture, wrapped_text_in_a_rectangle_narrower_than_a_glyph_ends) {
  const layout_scale s{1024, 768, 1024, 768};
  const std::wstring t = L"ww w";
  gui_text_wrapped(t.data(), t.size(), {0, 0, 5, 16}, gui, s, *f);
  // one glyph a line, whole; the space after the second w takes the third
  // line's room, so the last w goes to the fourth
  EXPECT_EQ(ys(), (std::vector<int>{0, 16, 48}));
  gui.quad_queue.clear();
  gui_text_wrapped(t.data(), t.size(), {0, 0, 0, 16}, gui, s, *f);
  EXPECT_EQ(gui.quad_queue.size(), 3u);
  gui.quad_queue.clear();
  const std::wstring gaps = L"  \n -";
  gui_text_wrapped(gaps.data(), gaps.size(), {0, 0, 0, 16}, gui, s, *f);
  EXPECT_TRUE(gui.quad_queue.empty());
}

TEST_F(text_fixture, text_button_draws_a_shadow_then_the_label_in_its_state_colour) {
  gui_callback cb;
  int clicks = 0;
  const std::wstring t = L"a";
  cb.body = [&](gui_context& g) {
    clicks += gui_text_button(g, 7, {100, 100, 50, 20}, t.data(), t.size(), *f, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u);
  };
  auto frame = [&](std::vector<gui_event> e) {
    gui_begin_frame(gui, 0);
    gui_run_frame(gui, e, cb.bind());
  };
  frame({});
  ASSERT_EQ(gui.quad_queue.size(), 2u);
  EXPECT_EQ(gui.quad_queue[0].colour, gui_text_shadow_colour);
  EXPECT_EQ(gui.quad_queue[0].rect.x, 100);  // moved by (-1, +1)
  EXPECT_EQ(gui.quad_queue[0].rect.y, 103);
  EXPECT_EQ(gui.quad_queue[1].colour, 0xFF0000FFu);
  frame({gui_event::move(110, 105)});
  EXPECT_EQ(gui.quad_queue[1].colour, 0xFF00FF00u);
  frame({gui_event::button(0, true)});
  frame({});
  EXPECT_EQ(gui.quad_queue[1].colour, 0xFFFF0000u);
  frame({gui_event::button(0, false)});
  EXPECT_EQ(clicks, 1);
}

// Text edit: each step is one frame's events; then the text, the caret and
// whether Enter was seen.
struct edit_step {
  std::vector<gui_event> events;
  std::wstring text;
  int caret;
  bool entered;
};

std::vector<gui_event> typed(const std::wstring& s) {
  std::vector<gui_event> out;
  for (wchar_t c : s) out.push_back(gui_event::character(static_cast<std::uint16_t>(c)));
  return out;
}

TEST_F(text_fixture, text_edit_filters_limits_and_moves_its_caret) {
  const gui_event backspace = gui_event::key(8), enter = gui_event::key(13), end = gui_event::key(35),
                  home = gui_event::key(36), left = gui_event::key(37), right = gui_event::key(39),
                  del = gui_event::key(46);
  sound_slot click;
  gui.click_sound = click.handle();
  std::wstring text;
  bool entered = false;
  gui_callback cb;
  cb.body = [&](gui_context& g) { entered |= gui_text_edit(g, 5, {100, 100, 200, 20}, text, *f); };
  auto frame = [&](const std::vector<gui_event>& e) {
    entered = false;
    gui_begin_frame(gui, 0);
    gui_run_frame(gui, e, cb.bind());
  };
  frame(typed(L"abc"));  // not focused yet
  EXPECT_EQ(text, L"");
  EXPECT_EQ(click.sound.plays, 0);
  frame({gui_event::move(110, 105), gui_event::button(0, true)});
  EXPECT_EQ(gui.focus_id, 5);

  const edit_step steps[] = {
      {typed(L"ab\x1f" L"c"), L"abc", 3, false},  // below 32 as a character: ignored
      {{left, left, backspace}, L"bc", 0, false},
      {{backspace, left}, L"bc", 0, false},  // nothing at the start
      {{end, right, del}, L"bc", 2, false},  // nothing at the end
      {{home, del, gui_event::key(9)}, L"c", 0, false},  // Tab: no change
      {typed(L"0123456789abcdefg"), L"0123456789abcdc", 14, false},  // 15 at most
      {{gui_event::character('z'), enter}, L"0123456789abcdc", 14, true},
      {{home, right, right, gui_event::character('z')}, L"0123456789abcdc", 2, false},
  };
  int n = 0;
  for (const edit_step& s : steps) {
    SCOPED_TRACE(n++);
    frame(s.events);
    EXPECT_EQ(text, s.text);
    EXPECT_EQ(gui.caret_pos, s.caret);
    EXPECT_EQ(entered, s.entered);
  }
  // Every key or character typed while focused plays the click, kept or not.
  EXPECT_EQ(click.sound.plays, 4 + 3 + 2 + 3 + 3 + 17 + 2 + 4);
  EXPECT_EQ(click.sound.stops, click.sound.plays);

  // Another widget becoming active takes the focus away.
  frame({gui_event::button(0, false), gui_event::move(300, 0)});
  cb.body = [&](gui_context& g) {
    gui_text_edit(g, 5, {100, 100, 200, 20}, text, *f);
    gui_hit_rect(g, 9, {400, 100, 50, 20});
  };
  frame({gui_event::button(0, true)});
  EXPECT_EQ(gui.focus_id, 9);
  frame(typed(L"q"));
  EXPECT_EQ(text, L"0123456789abcdc");
}

TEST_F(text_fixture, text_edit_draws_its_caret_after_the_text_before_it) {
  texture_region caret_image;
  resource_entry<IDirect3DTexture9> entry{resource_key{0, L"cgui/caret"}, nullptr};
  caret_image.texture = resource_handle<IDirect3DTexture9>(&entry);
  caret_image.right = caret_image.bottom = 1;
  gui.caret_image = caret_image;
  gui.caret_width_factor = 1.0f / 6.0f;
  screen(2048, 1536);
  gui.focus_id = 5;
  gui.caret_pos = 2;
  std::wstring text = L"ab";
  gui_begin_frame(gui, 0);
  gui_text_edit(gui, 5, {100, 100, 200, 20}, text, *f);
  ASSERT_EQ(gui.quad_queue.size(), 3u);
  // after "ab": (10 + 20 - 3) x2; trunc(16 / 6) x2 wide, 16 x2 high
  EXPECT_EQ(rects().back(), (std::vector<int>{100 + 54, 100, 4, 32}));
  gui.caret_visible = false;
  gui.quad_queue.clear();
  gui_text_edit(gui, 5, {100, 100, 200, 20}, text, *f);
  EXPECT_EQ(gui.quad_queue.size(), 2u);
}

}  // namespace
