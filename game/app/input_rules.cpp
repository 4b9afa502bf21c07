/*
 * Stateless input rules; the mode choose_cursor_mode returns is the one cooperative_flags expects.
 */
#include "game/app/input_rules.h"

#include <cwchar>

#include "port/dinput.h"

namespace krel {

char_verdict filter_char(wchar_t c) {
  // Must come before the range test: these characters all lie within 0..126 and would be accepted
  // there.
  if (c == 0 || std::wcschr(L"~^_#\\|&{}", c)) return char_verdict::drop;
  if ((c >= 0 && c <= 126) || c == 0x401 || (c >= 0x410 && c <= 0x44F) || c == 0x451) return char_verdict::accept;
  return char_verdict::discard;
}

int choose_cursor_mode(bool fullscreen, bool cursor_wanted) { return fullscreen || !cursor_wanted ? 1 : 0; }

std::uint32_t cooperative_flags(int cursor_mode) {
  return cursor_mode == 1 ? DISCL_EXCLUSIVE | DISCL_FOREGROUND : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
}

}  // namespace krel
