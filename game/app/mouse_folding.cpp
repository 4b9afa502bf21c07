/*
 * Walks the events once, alternating between stretches of motion, added to the axis totals, and
 * single button events, passed to the sink at once. The totals in state are therefore current when
 * button_changed runs, while moved comes once, after all buttons.
 */
#include "game/app/mouse_folding.h"

namespace krel {

void fold_mouse_events(mouse_state& state, const std::vector<mouse_event>& events, mouse_fold_sink& sink) {
  state.moved = false;
  state.x.frame_total = state.y.frame_total = state.wheel.frame_total = 0;
  std::array<std::uint8_t, 4> previous = state.buttons;
  std::size_t i = 0;
  while (true) {
    for (; i < events.size() && events[i].kind != mouse_event::button_kind; ++i) {
      mouse_axis* axis = events[i].kind == mouse_event::x_kind   ? &state.x
                         : events[i].kind == mouse_event::y_kind ? &state.y
                         : events[i].kind == mouse_event::wheel_kind ? &state.wheel
                                                                     : nullptr;
      if (!axis) continue;
      // Factors count in 1/256. Only the frame's sum is shifted back, which keeps fractions: at
      // factor 128 two moves of 1 sum to 256 and report 1.
      const std::int64_t v = static_cast<std::int64_t>(events[i].delta()) * axis->factor;
      axis->frame_total += v;
      axis->running_total += v;
      state.moved = true;
    }
    if (i >= events.size()) break;
    const mouse_event& b = events[i++];
    const int index = b.button_index();
    if (index >= 0 && index < 4) state.buttons[index] = b.button_state() != 0 ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
      // An event that repeats the button's known state is not reported.
      if (state.buttons[k] == previous[k]) continue;
      sink.button_changed(k + 1, state.buttons[k]);
      previous[k] = state.buttons[k];
    }
  }
  if (state.moved)
    sink.moved(static_cast<int>(state.x.frame_total >> 8), static_cast<int>(state.y.frame_total >> 8), state);
}

}  // namespace krel
