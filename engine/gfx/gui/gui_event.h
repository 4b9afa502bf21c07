#pragma once
// One input event for the GUI: {kind, a, b, c}.
//   kind 0, key or character: a = code (16 bits), b = valid, c = 1 for a
//           virtual-key code, 0 for a character
//   kind 1, move: a = dx, b = dy, c = wheel
//   kind 2, button: a = button index, b = 1 pressed / 0 released
#include <cstdint>
#include <vector>

#include "engine/platform/input/mouse_event.h"

namespace krel {

struct gui_event {
  enum kind_t : int { key_kind = 0, move_kind = 1, button_kind = 2 };
  int kind = key_kind;
  int a = 0, b = 0, c = 0;

  static gui_event character(std::uint16_t code) { return {key_kind, code, 1, 0}; }
  static gui_event key(std::uint16_t code) { return {key_kind, code, 1, 1}; }
  static gui_event move(int dx, int dy, int wheel = 0) { return {move_kind, dx, dy, wheel}; }
  static gui_event button(int index, bool down) { return {button_kind, index, down ? 1 : 0, 0}; }

  friend bool operator==(const gui_event&, const gui_event&) = default;
};

// Appends the frame's mouse input: all motion between two button events
// becomes one move event (the mouse's y axis points up, the GUI's down), and
// motion and buttons keep their order.
void input_to_gui_events(std::vector<gui_event>& out, const std::vector<mouse_event>& events);

// The keys a text edit understands; the screens turn a press of one of
// these into a key event and ignore every other key.
bool is_gui_edit_key(int virtual_key);

}  // namespace krel
