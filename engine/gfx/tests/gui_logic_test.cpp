// The GUI's logic without a window: layout scaling, the translation of the
// mouse queue, one frame's runs of the callback, and the hit logic across
// press, drag and release.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_event.h"
#include "engine/gfx/gui/gui_hit.h"
#include "engine/gfx/gui/hit_area.h"
#include "engine/gfx/gui/layout.h"
#include "gui_support.h"

namespace {

using namespace krel;

// Compares field by field, for use in EXPECT_TRUE.
bool same(const pixel_rect& a, const pixel_rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// In the second row 100 * 800 / 1024 = 78.1 gives 78 and 20 * 600 / 768 = 15.6 gives 15. In the
// third, 767 * 1080 / 768 = 1078.6 gives 1078: nothing is rounded up.
TEST(gui_layout, scales_per_axis_with_truncation_toward_zero) {
  struct row {
    layout_scale s;
    pixel_rect in, out;
  } rows[] = {
      {{1024, 768, 1024, 768}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {{1024, 768, 800, 600}, {100, 100, 50, 20}, {78, 78, 39, 15}},
      {{1024, 768, 1920, 1080}, {1023, 767, 1, 1}, {1918, 1078, 1, 1}},
      // -5 * 800 / 1024 = -3.9: toward zero, not down
      {{1024, 768, 800, 600}, {-5, -5, 0, 0}, {-3, -3, 0, 0}},
  };
  for (const row& r : rows) {
    EXPECT_TRUE(same(scale_rect(r.s, r.in), r.out)) << r.s.screen_width << " " << r.in.x;
    // The form with four separate numbers must agree with the form that takes a rectangle.
    EXPECT_TRUE(same(scale_rect_xywh(r.s, r.in.x, r.in.y, r.in.width, r.in.height), r.out));
  }
  const gui_point p = scale_point({1024, 768, 800, 600}, {512, 250});
  EXPECT_EQ(p.x, 400);
  // 250 * 600 / 768 = 195.3, cut to 195.
  EXPECT_EQ(p.y, 195);
  // The width doubles and the height stays the same, so the centre moves along x alone and the
  // circle stays round.
  const gui_circle c = scale_circle({1024, 768, 2048, 768}, {100, 50, 40});
  EXPECT_EQ(c.cx, 200);
  EXPECT_EQ(c.cy, 50);
  EXPECT_EQ(c.r, 40);  // the smaller factor
}

TEST(gui_layout, rectangles_are_half_open_and_circles_include_their_rim) {
  // Five pixels starting at 10 are 10 to 14; 15 belongs to the neighbour, so touching rectangles
  // share no pixel.
  const pixel_rect r{10, 10, 5, 5};
  EXPECT_TRUE(rect_contains(r, 10, 10));
  EXPECT_TRUE(rect_contains(r, 14, 14));
  EXPECT_FALSE(rect_contains(r, 15, 12));
  EXPECT_FALSE(rect_contains(r, 12, 15));
  const circle_hit_area c = circle_hit_area::make({100, 100, 5});
  EXPECT_TRUE(c.contains(105, 100));
  EXPECT_TRUE(c.contains(103, 104));  // 9 + 16 = 25
  // 16 + 16 = 32 is more than the squared radius 25.
  EXPECT_FALSE(c.contains(104, 104));
}

// Motion is summed until a button event closes the move, which keeps a click at the place where it
// happened. The y axis changes sign on the way: inputs of 2 and -7 come out as -2 and 7.
TEST(gui_events, motion_between_buttons_folds_into_one_move) {
  const std::vector<mouse_event> in = {
      mouse_event::axis(mouse_event::x_kind, 3),  mouse_event::axis(mouse_event::y_kind, 2),
      mouse_event::axis(mouse_event::x_kind, 4),  mouse_event::axis(mouse_event::wheel_kind, 120),
      mouse_event::button(0, true),               mouse_event::button(0, false),
      mouse_event::axis(mouse_event::y_kind, -7), {0, 9},  // an unknown kind is ignored
  };
  std::vector<gui_event> out = {gui_event::key(13)};  // keys queued earlier stay first
  input_to_gui_events(out, in);
  // The x steps 3 and 4 become 7 and the wheel travels in the same move. The motion after the
  // release forms a move of its own at the end.
  const std::vector<gui_event> expected = {gui_event::key(13), gui_event::move(7, -2, 120),
                                           gui_event::button(0, true), gui_event::button(0, false),
                                           gui_event::move(0, 7, 0)};
  EXPECT_EQ(out, expected);

  std::vector<gui_event> none;
  input_to_gui_events(none, {});
  EXPECT_TRUE(none.empty());
}

// The mouse position is the sum of relative moves, clamped after each one. From the lower edge a
// step of -30 gives 570 at once, so the overshoot of the first move is not remembered. The context
// needs no batch for this.
TEST(gui_feed, mouse_is_clamped_to_the_viewport_ends_included) {
  gui_context gui(nullptr);
  gui.viewport_width = 800;
  gui.viewport_height = 600;
  gui_feed_input(gui, gui_event::move(-50, 10000));
  EXPECT_EQ(gui.mouse_x, 0);
  EXPECT_EQ(gui.mouse_y, 600);
  gui_feed_input(gui, gui_event::move(900, -30, 5));
  EXPECT_EQ(gui.mouse_x, 800);
  EXPECT_EQ(gui.mouse_y, 570);
  // x == width lies outside a rectangle that ends at the screen's edge
  EXPECT_FALSE(rect_contains({700, 0, 100, 600}, gui.mouse_x, gui.mouse_y));
}

TEST(gui_feed, buttons_and_characters) {
  gui_context gui(nullptr);
  // Button 33 becomes bit 33 mod 32 = 1, so the mask is 2.
  gui_feed_input(gui, gui_event::button(33, true));  // index mod 32
  EXPECT_EQ(gui.buttons, 2u);
  EXPECT_TRUE(gui.press_pending);
  // Set by hand to show that the release which leaves no button down clears it.
  gui.press_outside = true;
  gui_feed_input(gui, gui_event::button(1, false));
  // The previous mask keeps the state from before this event, which is how a release can be told
  // from a button that was up all along.
  EXPECT_EQ(gui.buttons_prev, 2u);
  EXPECT_EQ(gui.buttons, 0u);
  EXPECT_FALSE(gui.press_outside);

  gui_feed_input(gui, gui_event::character(L'a'));
  ASSERT_EQ(gui.char_count, 1);
  EXPECT_EQ(gui.char_queue[0].code, L'a');
  EXPECT_EQ(gui.char_queue[0].is_key, 0);
  // Even an invalid event empties the character queue, because the queue holds just the input of
  // the event being fed.
  gui_feed_input(gui, {gui_event::key_kind, 'b', 0, 0});  // not valid
  EXPECT_EQ(gui.char_count, 0);
  gui_feed_input(gui, gui_event::key(37));
  ASSERT_EQ(gui.char_count, 1);
  EXPECT_EQ(gui.char_queue[0].is_key, 1);
}

// Each event gets its own run of the callback, so widgets see the input step by step. Drawing
// happens in the last run alone; otherwise a frame with three events would be drawn three times.
TEST(gui_frame, callback_runs_once_per_event_and_draws_only_last) {
  gui_context gui(nullptr);
  gui_callback cb;
  std::vector<std::vector<int>> seen;
  cb.body = [&](gui_context& g) {
    std::vector<int> codes;
    for (int i = 0; i < g.char_count; ++i) codes.push_back(g.char_queue[i].code);
    seen.push_back(codes);
  };
  gui_begin_frame(gui, 0);
  // A frame without events still needs one run to draw, though it counts 0 events.
  EXPECT_EQ(gui_run_frame(gui, {}, cb.bind()), 0);
  EXPECT_EQ(cb.runs, std::vector<bool>{true});

  cb.runs.clear();
  seen.clear();
  gui_begin_frame(gui, 0);
  EXPECT_EQ(gui_run_frame(gui, {gui_event::character('x'), gui_event::character('y'), gui_event::move(1, 1)},
                          cb.bind()),
            3);
  EXPECT_EQ(cb.runs, (std::vector<bool>{false, false, true}));
  // Each character is seen in its own run and is gone in the next; the run for the move sees none.
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{'x'}, {'y'}, {}}));
}

TEST(gui_frame, caret_blinks_a_quarter_second_in_every_half) {
  gui_context gui(nullptr);
  gui_begin_frame(gui, 0);  // the first frame restarts with the caret shown
  EXPECT_TRUE(gui.caret_visible);
  gui_begin_frame(gui, one_second / 5);
  EXPECT_TRUE(gui.caret_visible);
  gui_begin_frame(gui, one_second * 3 / 10);
  EXPECT_FALSE(gui.caret_visible);
  gui_begin_frame(gui, one_second * 6 / 10);  // past half a second: a new period
  EXPECT_TRUE(gui.caret_visible);
  EXPECT_EQ(gui.caret_start, one_second * 6 / 10);
  gui_begin_frame(gui, one_second * 9 / 10);
  EXPECT_FALSE(gui.caret_visible);
  // Without the restart, one second would be 0.4 into the period and the caret hidden.
  gui.caret_restart = true;
  gui_begin_frame(gui, one_second);
  EXPECT_TRUE(gui.caret_visible);
  EXPECT_EQ(gui.caret_start, one_second);
}

// Hit logic over a rectangle (id 1) and a circle (id 2), frame by frame.
// Each step is one frame: its events, then what the drawing run saw.
struct hit_step {
  std::vector<gui_event> events;
  // The states are 0 for untouched, 1 for the hover look and 2 for the pressed look, taken from
  // the last run of the frame.
  int rect_state, circle_state;
  int rect_clicks, circle_clicks;  // clicks over all runs of the frame
  int hot, active;                 // after the frame
};

// The steps of a case share one context, so each step starts from the mouse position, buttons and
// ids that the previous one left.
struct hit_case {
  const char* name;
  std::vector<hit_step> steps;
  // Lets GoogleTest print the case's name in its messages instead of the raw bytes of the object.
  friend void PrintTo(const hit_case& c, std::ostream* os) { *os << c.name; }
};

// Rectangle at (100, 100) 50 x 20; circle at (300, 100) radius 10. The
// mouse starts at (0, 0), over neither.
const gui_event to_rect = gui_event::move(110, 105);
// Moves are relative, so these constants work only from the right start: (110, 105) plus (190, -5)
// is (300, 100), the circle's centre.
const gui_event rect_to_circle = gui_event::move(190, -5);
// Ends at (10, 105), left of the rectangle; the next constant leads back.
const gui_event rect_to_empty = gui_event::move(-100, 0);
const gui_event empty_to_rect = gui_event::move(100, 0);
const gui_event down = gui_event::button(0, true);
const gui_event up = gui_event::button(0, false);

// The numbers in a step are rectangle state, circle state, rectangle clicks, circle clicks, hot id
// and active id. A press shows state 1 in its own frame and 2 from the next one on. While a widget
// is active it keeps the pressed look even with the mouse elsewhere, and a click needs press and
// release on the same widget.
const hit_case hit_cases[] = {
    {"no input, no click", {{{}, 0, 0, 0, 0, 0, 0}}},
    {"hover", {{{to_rect}, 1, 0, 0, 0, 1, 0}}},
    {"press and release in one frame click in the drawing run",
     {{{to_rect, down, up}, 1, 0, 1, 0, 0, 0}}},
    {"press, then release over the widget a frame later",
     {{{to_rect, down}, 1, 0, 0, 0, 1, 1}, {{}, 2, 0, 0, 0, 1, 1}, {{up}, 1, 0, 1, 0, 0, 0}}},
    {"drag off and release outside: no click, pressed look while held",
     {{{to_rect, down}, 1, 0, 0, 0, 1, 1},
      {{rect_to_empty}, 2, 0, 0, 0, 1, 1},
      {{up}, 0, 0, 0, 0, 0, 0},
      {{empty_to_rect}, 1, 0, 0, 0, 1, 0}}},
    {"press on empty space, drag onto the rectangle: hover look, never active",
     {{{gui_event::move(10, 10), down}, 0, 0, 0, 0, 0, 0},
      {{gui_event::move(100, 95)}, 1, 0, 0, 0, 0, 0},
      {{up}, 1, 0, 0, 0, 0, 0},
      {{gui_event::move(1, 0)}, 1, 0, 0, 0, 1, 0}}},
    {"press on empty space, drag onto the circle: pressed look",
     {{{gui_event::move(10, 10), down}, 0, 0, 0, 0, 0, 0},
      {{gui_event::move(290, 90)}, 0, 2, 0, 0, 0, 0},
      {{up}, 0, 1, 0, 0, 0, 0},
      {{down, up}, 0, 1, 0, 1, 0, 0}}},
    {"press on the rectangle, release over the circle: neither clicks",
     {{{to_rect, down}, 1, 0, 0, 0, 1, 1}, {{rect_to_circle, up}, 0, 1, 0, 0, 0, 0}}},
    {"other buttons never press or click",
     {{{to_rect, gui_event::button(1, true)}, 1, 0, 0, 0, 1, 0},
      {{gui_event::button(1, false)}, 1, 0, 0, 0, 1, 0}}},
    {"a right press on empty space blocks hovering until released",
     {{{gui_event::button(1, true)}, 0, 0, 0, 0, 0, 0},
      {{to_rect}, 1, 0, 0, 0, 0, 0},
      {{gui_event::button(1, false), gui_event::move(1, 0)}, 1, 0, 0, 0, 1, 0}}},
};

class gui_hit_table : public ::testing::TestWithParam<hit_case> {};

TEST_P(gui_hit_table, frames) {
  gui_context gui(nullptr);
  const pixel_rect rect{100, 100, 50, 20};
  const circle_hit_area circle = circle_hit_area::make({300, 100, 10});
  gui_hit rect_hit, circle_hit;
  int rect_clicks = 0, circle_clicks = 0;
  gui_callback cb;
  // Both widgets are tested in every run, as a screen's code would do. The hit results are
  // overwritten, so the drawing run's remain, while clicks are added up so that one in an earlier
  // run is not lost.
  cb.body = [&](gui_context& g) {
    rect_hit = gui_hit_rect(g, 1, rect);
    circle_hit = gui_hit_shape(g, 2, circle);
    rect_clicks += rect_hit.clicked;
    circle_clicks += circle_hit.clicked;
  };
  int frame = 0;
  for (const hit_step& step : GetParam().steps) {
    // Clicks are counted per frame; the context itself is kept across frames.
    rect_clicks = circle_clicks = 0;
    gui_begin_frame(gui, 0);
    gui_run_frame(gui, step.events, cb.bind());
    // Names the failing frame of the case, counted from 0.
    SCOPED_TRACE("frame " + std::to_string(frame++));
    EXPECT_EQ(rect_hit.state, step.rect_state);
    EXPECT_EQ(circle_hit.state, step.circle_state);
    EXPECT_EQ(rect_clicks, step.rect_clicks);
    EXPECT_EQ(circle_clicks, step.circle_clicks);
    EXPECT_EQ(gui.hot_id, step.hot);
    EXPECT_EQ(gui.active_id, step.active);
  }
}

INSTANTIATE_TEST_SUITE_P(cases, gui_hit_table, ::testing::ValuesIn(hit_cases),
                         [](const ::testing::TestParamInfo<hit_case>& info) {
                           std::string n;
                           // GoogleTest accepts only letters, digits and underscores in test
                           // names, so other characters become underscores: "no input, no click"
                           // turns into no_input__no_click.
                           for (const char* c = info.param.name; *c; ++c)
                             n += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return n;
                         });

// Focus goes to a widget when a press makes it active and stays there after the release, until
// another widget is pressed.
TEST(gui_focus, follows_the_widget_that_becomes_active_not_the_keyboard) {
  gui_context gui(nullptr);
  gui_callback cb;
  cb.body = [&](gui_context& g) {
    gui_hit_rect(g, 1, {0, 0, 10, 10});
    gui_hit_rect(g, 2, {20, 0, 10, 10});
  };
  auto frame = [&](std::vector<gui_event> events) {
    gui_begin_frame(gui, 0);
    gui_run_frame(gui, events, cb.bind());
  };
  // Press and release arrive in one frame, yet widget 1 keeps the focus although it is no longer
  // active.
  frame({gui_event::move(5, 5), down, up});
  EXPECT_EQ(gui.focus_id, 1);
  frame({gui_event::key(9)});  // Tab moves no focus
  EXPECT_EQ(gui.focus_id, 1);
  // The mouse goes from 5 to 25, inside the second rectangle, which spans 20 to 29.
  frame({gui_event::move(20, 0)});  // hovering alone moves no focus
  EXPECT_EQ(gui.focus_id, 1);
  frame({down});
  EXPECT_EQ(gui.focus_id, 2);
  // Taking the focus also asks for a caret restart, so the caret is visible at once in the newly
  // focused widget.
  EXPECT_TRUE(gui.caret_restart);
}

TEST(gui_sound, hover_sound_restarts) {
  gui_context gui(nullptr);
  gui_hover_sound(gui);  // no sound: nothing
  sound_slot hover;
  gui.hover_sound = hover.handle();
  gui_hover_sound(gui);
  // One stop and one play show that a sound still running is started afresh.
  EXPECT_EQ(hover.sound.stops, 1);
  EXPECT_EQ(hover.sound.plays, 1);
}

// An item that counts its draws and destructions.
struct counting_item final : gui_render_item {
  explicit counting_item(int* destroyed) : destroyed_(destroyed) {}
  ~counting_item() override { ++*destroyed_; }
  void draw(dx9_device&) override {}
  int* destroyed_;
  // Bulk that fills the arena after a few items.
  char payload[1000] = {};
};

// Checks the limits of the frame's storage: what does not fit is dropped, the warning appears once
// per frame however much is lost, and the next frame starts empty.
TEST(gui_queue, full_arena_and_queue_drop_with_one_log_line_per_frame) {
  log_capture logs;
  gui_context gui(nullptr);
  int destroyed = 0;
  gui_begin_frame(gui, 0);
  int recorded = 0;
  // Thirty tries are more than the arena can hold. A refused item comes back as null, so the sum
  // counts the recorded ones.
  for (int i = 0; i < 30; ++i) recorded += gui_queue_item<counting_item>(gui, &destroyed) != nullptr;
  EXPECT_EQ(recorded, static_cast<int>(gui_frame_arena::size / 1024));  // 1008 bytes round up to 1024
  EXPECT_LE(gui.arena.fill(), gui_frame_arena::size);
  EXPECT_EQ(logs.find("warning", "GUI: render items").size(), 1u);
  EXPECT_EQ(gui.quad_queue.size(), static_cast<std::size_t>(recorded));

  gui_begin_frame(gui, 0);
  // Starting a frame runs the destructors of the items left in the arena; the counter shows that
  // each recorded item was destroyed once.
  EXPECT_EQ(destroyed, recorded);
  EXPECT_TRUE(gui.quad_queue.empty());
  EXPECT_EQ(gui.arena.fill(), 0u);

  // Nothing is recorded outside the drawing run.
  gui.drawing = false;
  EXPECT_EQ(gui_queue_item<counting_item>(gui, &destroyed), nullptr);
  gui_emit_quad_if_drawing(gui, {}, {}, {0, 0, 1, 1}, 0);
  EXPECT_TRUE(gui.quad_queue.empty());
  gui.drawing = true;

  // A full queue takes neither quads nor items.
  for (std::size_t i = 0; i < gui_context::queue_capacity + 5; ++i) gui_emit_quad(gui, {}, {}, {0, 0, 1, 1}, 0);
  // The five quads beyond the capacity are dropped.
  EXPECT_EQ(gui.quad_queue.size(), gui_context::queue_capacity);
  EXPECT_EQ(gui_queue_item<counting_item>(gui, &destroyed), nullptr);
  // The lost quads and the refused item share one new line, so the total over both frames is two.
  EXPECT_EQ(logs.find("warning", "GUI: render items").size(), 2u);
}

}  // namespace
