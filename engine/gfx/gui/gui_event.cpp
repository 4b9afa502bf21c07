/*
 * Turns raw mouse events into GUI events and picks out the editing keys. Motion is summed until a
 * button event arrives, so a press is handled where the mouse was at that moment.
 */
#include "engine/gfx/gui/gui_event.h"

namespace krel {

void input_to_gui_events(std::vector<gui_event>& out, const std::vector<mouse_event>& events) {
  gui_event pending = gui_event::move(0, 0, 0);
  bool holding = false;
  for (const mouse_event& e : events) {
    switch (e.kind) {
      case mouse_event::button_kind:
        if (holding) out.push_back(pending);
        pending = gui_event::move(0, 0, 0);
        holding = false;
        out.push_back(gui_event::button(e.button_index(), e.button_state() != 0));
        break;
      case mouse_event::x_kind:
        // For example x +3, y +2, a press of button 0, then x +1 give move(3, -2), button(0,
        // true), move(1, 0).
        pending.a += e.delta();
        holding = true;
        break;
      case mouse_event::y_kind:
        pending.b -= e.delta();
        holding = true;
        break;
      case mouse_event::wheel_kind:
        pending.c += e.delta();
        holding = true;
        break;
      default: break;
    }
  }
  if (holding) out.push_back(pending);
}

// The codes match the key cases in gui_text_edit; a new editing key needs an entry in both.
bool is_gui_edit_key(int virtual_key) {
  switch (virtual_key) {
    case 8:   // Backspace
    case 13:  // Enter
    case 35:  // End
    case 36:  // Home
    case 37:  // Left
    case 39:  // Right
    case 46:  // Delete
      return true;
    default: return false;
  }
}

}  // namespace krel
