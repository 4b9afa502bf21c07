// Xlib's own handler for a lost connection calls exit(), which runs static
// destructors while other threads still use them, and can hang for good.
// Ours ends the process through the program's handler instead. libX11 is
// loaded at run time, as for the key state.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "port/display_lost.h"
#include "win32/window/window_state.h"

namespace port {
namespace {

std::atomic<display_lost_handler> program_handler{nullptr};

int on_io_error(void*) {
  static const char line[] = "Zentavik: the connection to the display was lost\n";
  (void)!::write(2, line, sizeof line - 1);
  const display_lost_handler h = program_handler.load();
  const int code = h ? h() : 1;
  ::_exit(code);
}

}  // namespace

void set_display_lost_handler(display_lost_handler handler) { program_handler.store(handler); }

namespace win32 {

void install_x11_lost_display_handler() {
  using handler_fn = int (*)(void*);
  using set_fn = handler_fn (*)(handler_fn);
  // The library SDL has already loaded for its connection.
  void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!lib) return;
  if (auto set = reinterpret_cast<set_fn>(::dlsym(lib, "XSetIOErrorHandler"))) set(on_io_error);
}

}  // namespace win32
}  // namespace port
