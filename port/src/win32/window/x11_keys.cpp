// Key state before any window exists (Shift and Ctrl held at start): asked
// of the X server directly. libX11 is loaded at run time, so the layer
// keeps no link dependency on it and works without X.
#include <dlfcn.h>

#include <cstdlib>

#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

struct x11 {
  using open_fn = void* (*)(const char*);
  using close_fn = int (*)(void*);
  using keymap_fn = int (*)(void*, char[32]);
  using keycode_fn = unsigned char (*)(void*, unsigned long);
  open_fn open = nullptr;
  close_fn close = nullptr;
  keymap_fn keymap = nullptr;
  keycode_fn keycode = nullptr;
};

const x11* load_x11() {
  static x11 lib;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (void* h = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {
      lib.open = reinterpret_cast<x11::open_fn>(::dlsym(h, "XOpenDisplay"));
      lib.close = reinterpret_cast<x11::close_fn>(::dlsym(h, "XCloseDisplay"));
      lib.keymap = reinterpret_cast<x11::keymap_fn>(::dlsym(h, "XQueryKeymap"));
      lib.keycode = reinterpret_cast<x11::keycode_fn>(::dlsym(h, "XKeysymToKeycode"));
    }
  }
  return lib.open && lib.close && lib.keymap && lib.keycode ? &lib : nullptr;
}

}  // namespace

bool x11_key_down(int vk, bool& answered) {
  answered = false;
  unsigned long syms[2] = {0, 0};
  switch (vk) {
    case VK_SHIFT: syms[0] = 0xFFE1; syms[1] = 0xFFE2; break;  // Shift_L, Shift_R
    case VK_CONTROL: syms[0] = 0xFFE3; syms[1] = 0xFFE4; break;  // Control_L, Control_R
    case VK_MENU: syms[0] = 0xFFE9; syms[1] = 0xFFEA; break;  // Alt_L, Alt_R
    default: return false;
  }
  const char* display_name = std::getenv("DISPLAY");
  if (!display_name || !*display_name) return false;
  const x11* lib = load_x11();
  if (!lib) return false;
  void* display = lib->open(display_name);
  if (!display) return false;
  char keys[32] = {};
  lib->keymap(display, keys);
  bool down = false;
  for (unsigned long sym : syms) {
    unsigned char code = lib->keycode(display, sym);
    if (code && (keys[code / 8] & (1 << (code % 8)))) down = true;
  }
  lib->close(display);
  answered = true;
  return down;
}

}  // namespace port::win32
