#pragma once
// Per-frame folding of the mouse queue: motion is summed up to each button
// change, so every click reaches the screen after the motion that led to it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/platform/input/mouse_event.h"

namespace krel {

struct mouse_axis {
  std::int32_t factor = 256;
  std::int64_t running_total = 0;  // never reset; 64 bits so long play cannot overflow it
  std::int64_t frame_total = 0;
};

struct mouse_state {
  bool moved = false;
  std::array<std::uint8_t, 4> buttons{};  // 0 or 1 for buttons 0..3
  mouse_axis x, y, wheel;
};

class mouse_fold_sink {
 public:
  virtual ~mouse_fold_sink() = default;
  // button 1..4; down 1 or 0.
  virtual void button_changed(int button, int down) = 0;
  // Frame sums in mouse units (dy positive upwards) and the running totals.
  virtual void moved(int dx, int dy, const mouse_state& state) = 0;
};

void fold_mouse_events(mouse_state& state, const std::vector<mouse_event>& events, mouse_fold_sink& sink);

}  // namespace krel
