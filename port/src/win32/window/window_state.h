#pragma once
// The window layer's own records: classes and windows. HWND values are
// serial numbers, never reused, so a stale handle is rejected rather than
// reaching another window.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32/window.h"

namespace port::win32 {

struct window_class {
  std::wstring name;
  ATOM atom = 0;
  WNDCLASSEXW wc{};
  int windows = 0;
};

struct window_object {
  std::uintptr_t serial = 0;
  // A window of another process found by FindWindowW: only raising works.
  bool remote = false;
  std::string remote_socket;
  std::uintptr_t remote_serial = 0;
  bool desktop = false;

  window_class* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::vector<unsigned char> extra;
  LONG_PTR user_data = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::wstring title;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  bool shown_once = false;
  bool minimized = false;
  bool active = false;
  bool language_sent = false;
  bool destroying = false;
  bool destroyed = false;
  int sending = 0;
  DWORD thread = 0;
  SDL_Window* sdl = nullptr;
  Uint32 sdl_id = 0;
};

HWND to_hwnd(const window_object* w);
// The live window behind hwnd, or null with ERROR_INVALID_WINDOW_HANDLE.
window_object* window_from(HWND hwnd);
window_object* window_from_quiet(HWND hwnd);
window_object* window_by_sdl_id(Uint32 id);
// Local top-level windows, in creation order.
std::vector<window_object*> local_windows();
// Registers a new record and gives it its serial.
void register_window(window_object* w);
// The one stand-in for a window of another process, made on first sight.
window_object* remote_window(const std::string& socket, std::uintptr_t remote_serial);
void unregister_window(window_object* w);

window_class* find_class(LPCWSTR name_or_atom);

// Calls the window procedure (a send), keeping the record alive through it.
LRESULT send_to(window_object* w, UINT message, WPARAM wparam, LPARAM lparam);

// Makes the SDL window match style, position and size (full screen for a
// borderless window that covers the desktop at 0, 0).
void apply_geometry(window_object* w);
void apply_style(window_object* w);

// The desktop's size (first display), false without a display.
bool desktop_bounds(SDL_Rect& r);

// Whether the calling thread owns windows (its PeekMessageW pumps SDL).
bool thread_owns_windows();

// The key layer: what a key event becomes, and the key table it keeps.
int vk_from_sdl(const SDL_Keysym& key);
bool vk_is_extended(int vk);
UINT scan_code_of(SDL_Scancode sc);
void set_key_down(int vk, bool down);
void set_key_dispatch_text(int vk, const std::wstring* text);
HKL current_keyboard_layout();
// Shift, Ctrl or Alt as the X server sees them; answered is false without X.
bool x11_key_down(int vk, bool& answered);
// Replaces Xlib's exit() on a lost display connection (x11 driver only).
void install_x11_lost_display_handler();

// The cursor layer re-applies its state once SDL video exists.
void apply_cursor_state();
// Shows the class icon (an icon resource with a picture) on the window.
void apply_class_icon(window_object* w);

// Answers other processes' "find" and "raise" requests.
void install_channel_handler();
unsigned raise_requests_served();

}  // namespace port::win32
