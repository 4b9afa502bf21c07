#include "game/app/input_rules.h"

#include <cwchar>

#include "port/dinput.h"

namespace krel {

char_verdict filter_char(wchar_t c) {
  if (c == 0 || std::wcschr(L"~^_#\\|&{}", c)) return char_verdict::drop;
  if ((c >= 0 && c <= 126) || c == 0x401 || (c >= 0x410 && c <= 0x44F) || c == 0x451) return char_verdict::accept;
  return char_verdict::discard;
}

int choose_cursor_mode(bool fullscreen, bool cursor_wanted) { return fullscreen || !cursor_wanted ? 1 : 0; }

std::uint32_t cooperative_flags(int cursor_mode) {
  return cursor_mode == 1 ? DISCL_EXCLUSIVE | DISCL_FOREGROUND : DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
}

int loading_dot_count(int index, int count) {
  if (count <= 0) return 0;
  return (10 * (index + (count / 10) / 2)) / count;
}

namespace {
std::uint32_t channel(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}
}  // namespace

std::uint32_t colour_to_argb(float r, float g, float b, float a) {
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace krel
