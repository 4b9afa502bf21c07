#pragma once
// The program's one top-level window and the message pump that drives it.
// Start-up fills the record field by field, creates the window and runs the
// pump; messages go to four listener interfaces.
#include <string>

#include "port/win32.h"

namespace krel {

// The window messages a client hears of beside resize.
enum class window_event_kind { set_cursor = 0, activate = 1, size = 2 };

// The pump's client: draws frames, learns size changes and a few window
// events.
class window_client {
 public:
  virtual void frame() = 0;
  virtual void resize(int width, int height) = 0;
  virtual int window_event(window_event_kind kind, WPARAM wparam, LPARAM lparam) { return 0; }
  // True skips the frame (the device is lost).
  virtual bool idle() { return false; }

 protected:
  ~window_client() = default;
};

// Buttons: 1 left, 2 right, 3 middle.
class mouse_listener {
 public:
  virtual ~mouse_listener() = default;
  virtual void move(int x, int y) = 0;
  virtual void button(int button, bool down) = 0;
};

class key_listener {
 public:
  virtual ~key_listener() = default;
  virtual void key(int virtual_key, LPARAM lparam, bool down) = 0;
};

// Sees every message first; setting handled returns its result at once.
class message_hook {
 public:
  virtual ~message_hook() = default;
  virtual LRESULT message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) = 0;
};

// The window class: "krel-" and a fixed GUID.
extern const wchar_t main_window_class_name[];

struct main_window {
  window_client* client = nullptr;  // set for the duration of the pump
  mouse_listener* mouse = nullptr;
  key_listener* keys = nullptr;
  message_hook* hook = nullptr;  // cleared when the pump ends
  std::wstring title;
  HWND hwnd = nullptr;
  ATOM class_atom = 0;
  HINSTANCE instance = nullptr;
  HACCEL accelerators = nullptr;
  RECT size_move_rect{};     // window rectangle at WM_ENTERSIZEMOVE
  RECT saved_window_rect{};  // windowed rectangle kept while full screen
  bool in_size_move = false;
  bool enabled = false;  // while false only the client hears of activation
  bool saved_rect_valid = false;
  DWORD windowed_style = 0;

  // Registers the class (once per process) and creates the window.
  bool create(HINSTANCE instance, const std::wstring& title, int x, int y, int width, int height, bool borderless);
  LRESULT handle_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Pumps until WM_QUIT; between messages client.idle() and client.frame().
  int run_message_loop(window_client* client);
  void set_client_size(int width, int height);
};

LRESULT CALLBACK main_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void set_style(main_window& window, DWORD style);
void set_exstyle(main_window& window);
// Tells the client the window's outer size when it differs from the
// rectangle taken at the last WM_ENTERSIZEMOVE.
void send_resize(main_window& window, HWND hwnd);

}  // namespace krel
