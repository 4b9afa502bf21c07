/*
 * Writes text and colours to the console and reports its attributes and size. Each call takes the
 * console lock first and then checks the handle against the one output object, so the console
 * cannot be closed between check and write. Both text calls end in write_text, the wide one after
 * conversion to UTF-8.
 */
#include <mutex>
#include <string>

#include "port/text.h"
#include "port/win32/console.h"
#include "port/win32/errors.h"
#include "win32/console/console_state.h"

using port::win32::console;
using port::win32::console_state;

namespace {

// The console behind a handle, with its lock held by the caller.
bool is_console(console_state& state, HANDLE h) {
  // The output object outlives FreeConsole, so a matching pointer is not enough; allocated tells
  // whether the console is open now.
  return state.allocated && h != nullptr && h == port::win32::to_handle(state.output);
}

BOOL write_text(HANDLE h, const std::string& text, DWORD units, LPDWORD written) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  // Cleared before the checks, so a failed call reports zero characters.
  if (written) *written = 0;
  if (!is_console(state, h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!port::win32::write_all(state.fd, text.data(), text.size())) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // Counts the caller's units, not the bytes sent: a single L'é' goes out as two UTF-8 bytes but
  // is reported as 1.
  if (written) *written = units;
  return TRUE;
}

}  // namespace

BOOL WriteConsoleA(HANDLE h, const void* text, DWORD length, LPDWORD written, LPVOID) {
  if (!text && length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string bytes(static_cast<const char*>(text), length);
  return write_text(h, bytes, length, written);
}

BOOL WriteConsoleW(HANDLE h, const void* text, DWORD length, LPDWORD written, LPVOID) {
  if (!text && length) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::wstring_view units(static_cast<const wchar_t*>(text), length);
  return write_text(h, port::utf16_to_utf8(units), length, written);
}

BOOL SetConsoleTextAttribute(HANDLE h, WORD attributes) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!is_console(state, h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  state.attributes = attributes;
  std::string seq = port::win32::ansi_colour_sequence(attributes);
  return port::win32::write_all(state.fd, seq.data(), seq.size()) ? TRUE : FALSE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE h, PCONSOLE_SCREEN_BUFFER_INFO info) {
  console_state& state = console();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!is_console(state, h) || !info) {
    // A null info takes precedence over a bad handle when the error is chosen.
    SetLastError(info ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = CONSOLE_SCREEN_BUFFER_INFO{};
  // The size is fixed and not asked from the terminal. Window edges are inclusive, so 80 columns
  // by 25 rows end at 79 and 24.
  info->dwSize = {80, 25};
  info->srWindow = {0, 0, 79, 24};
  info->dwMaximumWindowSize = {80, 25};
  info->wAttributes = state.attributes;
  return TRUE;
}
