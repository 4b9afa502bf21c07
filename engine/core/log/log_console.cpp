/*
 * Opens a console window and writes coloured text to it. The console's state is shared and guarded
 * by a lock, so a writer still holding it after the console has gone finds closed set and writes
 * nothing.
 */
#include "engine/core/log/log_sinks.h"
#include "engine/core/text_convert.h"
#include "port/win32/console.h"

namespace krel {

log_winconsole::log_winconsole(const wchar_t* title) : state_(std::make_shared<state>()) {
  // AllocConsole fails when the process already has a console. allocated is then not set here, so
  // the destructor frees only a console opened by this object.
  if (!AllocConsole()) return;
  state_->allocated = true;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  state_->output = out == INVALID_HANDLE_VALUE ? nullptr : out;
  if (title) SetConsoleTitleW(title);
}

log_winconsole::~log_winconsole() {
  std::lock_guard<std::mutex> guard(state_->lock);
  if (state_->allocated) FreeConsole();
  state_->output = nullptr;
  state_->closed = true;
}

void log_winconsole_write(log_winconsole::state& console, WORD attribute, const wchar_t* text,
                          std::size_t length) {
  std::lock_guard<std::mutex> guard(console.lock);
  if (console.closed || !console.output) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // The old colours are put back after the write, but only if they could be read.
  const bool have_info = GetConsoleScreenBufferInfo(console.output, &info);
  SetConsoleTextAttribute(console.output, attribute);
  DWORD written = 0;
  WriteConsoleW(console.output, text, static_cast<DWORD>(length), &written, nullptr);
  if (have_info) SetConsoleTextAttribute(console.output, info.wAttributes);
}

void log_winconsole_write(log_winconsole& console, WORD attribute, const wchar_t* text, std::size_t length) {
  log_winconsole_write(*console.shared_state(), attribute, text, length);
}

void console_appender::operator()(const std::string&, const std::string& message) const {
  std::wstring wide = to_wide(message);
  log_winconsole_write(*console_, attribute_, wide.data(), wide.size());
}

}  // namespace krel
