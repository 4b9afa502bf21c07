#pragma once
// Small decisions of the application's input, kept apart so they can be
// checked case by case.
#include <cstdint>

namespace krel {

enum class char_verdict { drop, accept, discard };
// Characters a screen may receive: basic Latin and the Russian letters;
// "~^_#\|&{}" and 0 are dropped silently, others discarded with a log line.
char_verdict filter_char(wchar_t c);

// 0: window messages with the system cursor; 1: DirectInput exclusive.
int choose_cursor_mode(bool fullscreen, bool cursor_wanted);
// DirectInput co-operation for a cursor mode: exclusive or not, foreground.
std::uint32_t cooperative_flags(int cursor_mode);

}  // namespace krel
