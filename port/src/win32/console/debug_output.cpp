#include <atomic>
#include <cstring>
#include <string>

#include "port/text.h"
#include "port/win32/console.h"
#include "win32/console/console_state.h"

namespace {
std::atomic<int> debug_fd{2};
}

namespace port::win32 {
void set_debug_output_fd(int fd) { debug_fd.store(fd); }
}  // namespace port::win32

// No debugger to talk to: the text goes to standard error as it is.
void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  port::win32::write_all(debug_fd.load(), text, std::strlen(text));
}

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  std::string bytes = port::utf16_to_utf8(text);
  port::win32::write_all(debug_fd.load(), bytes.data(), bytes.size());
}
