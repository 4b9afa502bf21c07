/*
 * Keeps the process's single console and implements opening, closing, naming and colouring it with
 * terminal escape sequences. AllocConsole must succeed before GetStdHandle gives out an output
 * handle or SetConsoleTitleW writes anything. The state sits behind one lock, which the API calls
 * hold while they touch it and while they write, so sequences from different threads do not mix.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "port/text.h"
#include "port/win32/console.h"
#include "port/win32/errors.h"
#include "win32/console/console_state.h"

namespace port::win32 {

console_state& console() {
  static console_state* state = new console_state;
  return *state;
}

// Asks isatty once and caches the answer in state.terminal. The caller holds state.lock, because
// this may write that field.
bool console_is_terminal(console_state& state) {
  if (state.terminal < 0) state.terminal = isatty(state.fd) ? 1 : 0;
  return state.terminal == 1;
}

// A write may take fewer bytes than asked, so the loop moves on by n and tries again with the
// rest. On failure some bytes may already be out.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void set_console_target(int fd, bool is_terminal) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  state.fd = fd;
  // Storing 0 or 1 replaces the -1 marker, so the caller's answer stands and isatty is not asked
  // for this descriptor.
  state.terminal = is_terminal ? 1 : 0;
}

// Starts with 0 to drop earlier attributes. For 0x1C the low bits 4 are red, 1 in ANSI, and the
// intensity bit gives 91; the background bits 1 are blue, giving 44, so the result is
// ESC[0;91;44m.
std::string ansi_colour_sequence(WORD attributes) {
  // Win32 colour bits are blue 1, green 2, red 4; ANSI numbers red 1, green 2, blue 4.
  auto ansi = [](WORD bits) {
    return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
  };
  int fg = ansi(attributes & 7) + ((attributes & FOREGROUND_INTENSITY) ? 90 : 30);
  std::string seq = "\033[0;" + std::to_string(fg);
  WORD bg_bits = static_cast<WORD>((attributes >> 4) & 7);
  // Plain black needs no background code, since the leading 0 already restored the terminal's
  // default.
  if (bg_bits != 0 || (attributes & BACKGROUND_INTENSITY))
    seq += ";" + std::to_string(ansi(bg_bits) + ((attributes & BACKGROUND_INTENSITY) ? 100 : 40));
  seq += "m";
  return seq;
}

}  // namespace port::win32

using port::win32::console;
using port::win32::console_state;

BOOL AllocConsole() {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.allocated) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!port::win32::console_is_terminal(state)) {
    // Nowhere to show a console: output is a file, a pipe or nothing.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The object is kept across FreeConsole, so opening again yields the same handle value.
  if (!state.output) {
    state.output = new port::win32::console_output;
    // Standard handles are not counted per use; keep it alive for good.
    state.output->refs.store(INT_MAX / 2);
  }
  state.allocated = true;
  state.attributes = 7;
  return TRUE;
}

BOOL FreeConsole() {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.allocated) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static const char reset[] = "\033[0m";
  port::win32::write_all(state.fd, reset, sizeof reset - 1);
  state.allocated = false;
  state.attributes = 7;
  return TRUE;
}

HANDLE GetStdHandle(DWORD which) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE && which != STD_INPUT_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  // Error output, input and a closed console give null without touching the last error;
  // INVALID_HANDLE_VALUE is kept for an unknown selector.
  if (which != STD_OUTPUT_HANDLE || !state.allocated) return nullptr;
  return port::win32::to_handle(state.output);
}

BOOL SetConsoleTitleW(LPCWSTR title) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.allocated || !title) {
    SetLastError(state.allocated ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::string text = port::utf16_to_utf8(title);
  // Control characters would end the sequence early or start another one.
  std::string clean;
  // The unsigned cast keeps bytes from 0x80 up, so multi-byte UTF-8 characters survive the filter.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  std::string seq = "\033]0;" + clean + "\007";
  return port::win32::write_all(state.fd, seq.data(), seq.size()) ? TRUE : FALSE;
}
