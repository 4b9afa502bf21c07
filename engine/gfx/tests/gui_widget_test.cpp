// Widgets without a window: which look each state draws, clicks, sounds,
// the disabled state and the check box's toggle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/gui/gui_widgets.h"
#include "gui_support.h"

namespace {

using namespace krel;

// Images told apart by their left texture coordinate.
texture_region image(float tag) {
  texture_region r;
  r.left = tag;
  r.right = 1;
  r.bottom = 1;
  return r;
}
const texture_region normal = image(0.1f), hover = image(0.2f), pressed = image(0.3f);
constexpr D3DCOLOR custom_press = 0xFF808080u;

const gui_event to_button = gui_event::move(110, 105);  // inside {100, 100, 50, 20}
const gui_event off_button = gui_event::move(-100, 0);
const gui_event down = gui_event::button(0, true);
const gui_event up = gui_event::button(0, false);

struct widget_fixture : ::testing::Test {
  gui_context gui{nullptr};
  sound_slot hover_sound, click_sound;
  gui_callback cb;
  int clicks = 0;
  widget_fixture() {
    gui.hover_sound = hover_sound.handle();
    gui.click_sound = click_sound.handle();
  }
  // One frame; the quads drawn are left in the queue.
  void frame(const std::vector<gui_event>& events) {
    gui_begin_frame(gui, 0);
    gui_run_frame(gui, events, cb.bind());
  }
  // (left tag, colour) of the only quad drawn, or (-1, 0) without one.
  std::pair<float, D3DCOLOR> look() const {
    if (gui.quad_queue.size() != 1) return {-1.0f, 0};
    return {gui.quad_queue[0].uv.left, gui.quad_queue[0].colour};
  }
};

struct button_step {
  std::vector<gui_event> events;
  float look;
  D3DCOLOR colour;
  int clicks, hover_plays, click_plays;  // totals so far
};

TEST_F(widget_fixture, button_looks_clicks_and_sounds_frame_by_frame) {
  cb.body = [&](gui_context& g) {
    clicks += gui_button(g, 1, {100, 100, 50, 20}, normal, hover, pressed, custom_press);
  };
  const button_step steps[] = {
      {{}, 0.1f, gui_white, 0, 0, 0},
      {{to_button}, 0.2f, gui_white, 0, 1, 0},
      {{gui_event::move(1, 0)}, 0.2f, gui_white, 0, 1, 0},  // still hot: no second hover sound
      {{down}, 0.2f, gui_white, 0, 1, 0},  // becomes active: pressed from the next run on
      {{}, 0.3f, custom_press, 0, 1, 0},
      {{up}, 0.2f, gui_white, 1, 1, 1},
      // a click whose release is not the frame's last event makes no sound
      {{down, up, gui_event::move(1, 0)}, 0.2f, gui_white, 2, 2, 1},
      {{off_button}, 0.1f, gui_white, 2, 2, 1},
  };
  int n = 0;
  for (const button_step& s : steps) {
    SCOPED_TRACE(n++);
    frame(s.events);
    EXPECT_FLOAT_EQ(look().first, s.look);
    EXPECT_EQ(look().second, s.colour);
    EXPECT_EQ(clicks, s.clicks);
    EXPECT_EQ(hover_sound.sound.plays, s.hover_plays);
    EXPECT_EQ(click_sound.sound.plays, s.click_plays);
  }
}

TEST_F(widget_fixture, disabled_button_shows_normal_never_clicks_and_is_silent) {
  gui.disabled = true;
  cb.body = [&](gui_context& g) {
    clicks += gui_button(g, 1, {100, 100, 50, 20}, normal, hover, pressed, custom_press);
  };
  frame({to_button});
  EXPECT_FLOAT_EQ(look().first, 0.1f);
  frame({down});
  EXPECT_FLOAT_EQ(look().first, 0.1f);
  frame({up});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(hover_sound.sound.plays + click_sound.sound.plays, 0);
}

TEST_F(widget_fixture, shape_button_hits_its_area_and_draws_into_its_rectangle) {
  const circle_hit_area circle = circle_hit_area::make({300, 100, 10});
  const pixel_rect rect{290, 90, 20, 20};
  cb.body = [&](gui_context& g) { clicks += gui_shape_button(g, 2, rect, circle, normal, hover, pressed); };
  frame({gui_event::move(291, 91)});  // inside the rectangle, outside the circle
  EXPECT_FLOAT_EQ(look().first, 0.1f);
  EXPECT_EQ(gui.quad_queue[0].rect.x, 290);
  EXPECT_EQ(gui.quad_queue[0].rect.width, 20);
  frame({gui_event::move(9, 9), down});
  frame({});
  EXPECT_FLOAT_EQ(look().first, 0.3f);
  EXPECT_EQ(look().second, gui_pressed_tint);
  frame({up});
  EXPECT_EQ(clicks, 1);
}

TEST_F(widget_fixture, check_box_toggles_once_per_click_whichever_run_sees_the_release) {
  bool value = false;
  cb.body = [&](gui_context& g) { gui_check_box(g, 3, {100, 100, 50, 20}, value, normal); };
  frame({to_button});
  EXPECT_TRUE(gui.quad_queue.empty());  // nothing drawn while false
  frame({down, up});                    // release in the drawing run
  EXPECT_TRUE(value);
  EXPECT_EQ(click_sound.sound.plays, 1);
  EXPECT_EQ(look().second, gui_white);
  frame({down, up, gui_event::move(1, 0)});  // release in a run with drawing off
  EXPECT_FALSE(value);
  EXPECT_EQ(click_sound.sound.plays, 2);  // the check box plays at once
  frame({down});
  frame({});
  value = true;
  frame({});
  EXPECT_EQ(look().second, gui_pressed_tint);
  frame({up});
  EXPECT_FALSE(value);
}

}  // namespace
