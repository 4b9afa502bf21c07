/*
 * Feeds hand-made frames of mouse events to fold_mouse_events, then checks both what the sink was
 * told and the totals left in mouse_state. Button changes reach the sink one by one while the
 * events are being folded, and motion follows as one call at the end of the frame. The sink also
 * looks into the state during each button call, to show that earlier motion has already been
 * added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/mouse_folding.h"

namespace krel {
namespace {

using ev = mouse_event;

// Writes what the screen would hear: "b<button>=<down>" and "m<dx>,<dy>".
struct recording_sink : mouse_fold_sink {
  std::vector<std::string> calls;
  std::vector<std::int64_t> x_at_button;
  // Must point at the state being folded before the first event, as button_changed reads through
  // it.
  const mouse_state* state = nullptr;
  void button_changed(int button, int down) override {
    calls.push_back("b" + std::to_string(button) + "=" + std::to_string(down));
    // Totals are kept in 1/256 units, so the shift by 8 gives whole units.
    x_at_button.push_back(state->x.running_total >> 8);
  }
  void moved(int dx, int dy, const mouse_state&) override {
    calls.push_back("m" + std::to_string(dx) + "," + std::to_string(dy));
  }
};

// In the click row, x moves 5, the button goes down, x moves 2 and the button goes up: the totals
// at the two changes are 5 and 7, and a single m7,0 follows. Calls number buttons from 1, so
// button 0 appears as b1.
TEST(mouse_folding, motion_is_summed_before_each_button_change) {
  const struct {
    const char* name;
    std::vector<ev> events;
    std::vector<std::string> calls;
    std::vector<std::int64_t> x_at_button;
  } rows[] = {
      {"motion only", {ev::axis(ev::x_kind, 3), ev::axis(ev::y_kind, -2), ev::axis(ev::x_kind, 4)}, {"m7,-2"}, {}},
      {"click between moves",
       {ev::axis(ev::x_kind, 5), ev::button(0, true), ev::axis(ev::x_kind, 2), ev::button(0, false)},
       {"b1=1", "b1=0", "m7,0"},
       {5, 7}},
      {"several buttons, one at a time",
       {ev::button(1, true), ev::button(2, true), ev::axis(ev::x_kind, 1), ev::button(3, true), ev::button(1, false)},
       {"b2=1", "b3=1", "b4=1", "b2=0", "m1,0"},
       {0, 0, 1, 1}},
      {"repeated state is no change", {ev::button(0, false), ev::button(0, false)}, {}, {}},
      {"unknown button index ignored", {ev::button(7, true)}, {}, {}},
      {"wheel counts as motion", {ev::axis(ev::wheel_kind, 120)}, {"m0,0"}, {}},
  };
  for (const auto& r : rows) {
    mouse_state state;
    recording_sink sink;
    sink.state = &state;
    fold_mouse_events(state, r.events, sink);
    EXPECT_EQ(sink.calls, r.calls) << r.name;
    EXPECT_EQ(sink.x_at_button, r.x_at_button) << r.name;
  }
}

TEST(mouse_folding, frame_totals_restart_and_running_totals_do_not_overflow) {
  mouse_state state;
  recording_sink sink;
  sink.state = &state;
  // 2^31 / 256 units overflow a 32-bit running total; long play gets there.
  const std::vector<ev> big(3, ev::axis(ev::x_kind, 4'000'000));
  // Each frame adds 3 times 4,000,000, so the frame total ends at 12,000,000 units while the
  // running total reaches 36,000,000, which times 256 is 9,216,000,000 and needs 64 bits.
  for (int frame = 0; frame < 3; ++frame) fold_mouse_events(state, big, sink);
  EXPECT_EQ(state.x.running_total, std::int64_t{36'000'000} * 256);
  EXPECT_EQ(state.x.frame_total, std::int64_t{12'000'000} * 256);
  EXPECT_EQ(sink.calls.back(), "m12000000,0");
  // A frame without motion reports none.
  sink.calls.clear();
  // Reuses the state after the big frames, so a motion flag left over from them would show as an
  // extra call.
  fold_mouse_events(state, {ev::button(0, true)}, sink);
  EXPECT_FALSE(state.moved);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"b1=1"});
  EXPECT_EQ(state.buttons[0], 1);
}

}  // namespace
}  // namespace krel
