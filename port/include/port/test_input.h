#pragma once
// Input for a window as the window system would deliver it, for tests that
// drive a program from outside: the events join the queue real input comes
// through, so the message pump and DirectInput both see them.
#include "port/win32/types.h"

namespace port::test_input {

// A press and release of the key with the text the system made of it
// (UTF-8, empty for none). Letters, digits, Escape, Return, Space, Tab and
// Backspace; false for other keys or a window that is not ours.
bool type_key(HWND window, int virtual_key, const char* utf8_text);
// Pointer motion to (x, y) of the client area, by (dx, dy).
bool move_pointer(HWND window, int x, int y, int dx, int dy);
// The left button pressed or released at (x, y) of the client area.
bool left_button(HWND window, bool down, int x, int y);
// Moves the real pointer to (x, y) of the client area; the X server then
// reports the motion as it would a hand on the mouse.
bool warp_pointer(HWND window, int x, int y);

}  // namespace port::test_input
