#pragma once
// One reading of the mouse: an axis delta or a button change.
#include <cstdint>

namespace krel {

struct mouse_event {
  enum kind_t : std::int32_t { button_kind = 0, x_kind = 1, y_kind = 2, wheel_kind = 3 };

  // Axis events: the signed delta. Button events: the state (0x80 pressed,
  // 0 released) in the low 16 bits, the button index in the high 16 bits.
  std::int32_t payload = 0;
  std::int32_t kind = button_kind;

  static mouse_event axis(kind_t kind, std::int32_t delta) { return {delta, kind}; }
  static mouse_event button(int index, bool pressed) {
    const auto state = static_cast<std::uint16_t>(pressed ? 0x80 : 0);
    const auto idx = static_cast<std::uint16_t>(index);
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(idx) << 16 | state), button_kind};
  }

  std::int32_t delta() const { return payload; }
  int button_state() const { return static_cast<std::int16_t>(payload & 0xFFFF); }
  int button_index() const { return static_cast<std::int16_t>(static_cast<std::uint32_t>(payload) >> 16); }

  friend bool operator==(const mouse_event&, const mouse_event&) = default;
};

}  // namespace krel
