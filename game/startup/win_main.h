#pragma once
// The program's entry: one instance at a time, and every escaping exception
// turned into a "Fatal error" box.
#include "port/win32.h"

namespace krel {

constexpr int exit_ok = 0;
constexpr int exit_already_running = 1;
constexpr int exit_fatal_error = 2;
// The display went away under the running game; the state was saved.
constexpr int exit_display_lost = 3;

// The single-instance mutex and the title the second instance looks for.
extern const wchar_t single_instance_mutex_name[];
extern const wchar_t running_window_title[];

// 1 when another instance runs (its window is brought to the front),
// 2 after a fatal error, 0 after an orderly shutdown.
int win_main(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

// Shows and logs a fatal error (the text is UTF-16 in the wide form).
void report_fatal_error(const wchar_t* text);

}  // namespace krel
