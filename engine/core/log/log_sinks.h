#pragma once
// Line prefixes, sinks and the set-up start-up calls. A finished line reads
// "HH:MM:SS [channel] text".
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log/log_manager.h"
#include "port/win32/types.h"

namespace krel {

// Modifier: message := "[" + logger name + "] " + message.
void prefix_category(const std::string& name, std::string& message);

// Modifier: puts the local time in front of the message. Tokens "$dd",
// "$MM", "$yy", "$yyyy", "$hh", "$mm", "$ss" (first occurrence of each)
// become two-digit numbers (four for "$yyyy"); other text, '%' included,
// is copied unchanged. The prefix is cut at 255 characters.
class prepend_time {
 public:
  explicit prepend_time(const std::string& format);
  void operator()(const std::string& name, std::string& message) const;
  std::string format_time(const std::tm& local) const;

 private:
  enum class field { day, month, year2, year4, hour, minute, second };
  struct piece {
    std::string literal;  // used when is_field is false
    bool is_field = false;
    field which = field::day;
  };
  std::vector<piece> pieces_;
};

// Appender: OutputDebugStringA(message).
void debug_output_appender(const std::string& name, const std::string& message);

// Appender: appends each message to the file, opened and closed per line.
// The first line written by this appender (and its copies) truncates it.
class write_to_file {
 public:
  explicit write_to_file(std::string file_name);
  void operator()(const std::string& name, const std::string& message) const;

 private:
  std::string file_name_;
  std::shared_ptr<bool> first_write_;
};

// The debug console. Without a console (standard output not a terminal)
// writes do nothing. Appenders share its state, so a line logged after the
// console was deleted at shutdown is dropped instead of reaching freed memory.
class log_winconsole {
 public:
  struct state {
    HANDLE output = nullptr;
    bool allocated = false;
    bool closed = false;
    std::mutex lock;
  };

  explicit log_winconsole(const wchar_t* title);
  ~log_winconsole();
  log_winconsole(const log_winconsole&) = delete;
  log_winconsole& operator=(const log_winconsole&) = delete;

  HANDLE output() const { return state_->output; }
  const std::shared_ptr<state>& shared_state() const { return state_; }

 private:
  std::shared_ptr<state> state_;
};

// Sets the attribute, writes the text and restores the previous attribute,
// all under the console's lock so lines of different threads keep their colours.
void log_winconsole_write(log_winconsole::state& console, WORD attribute, const wchar_t* text,
                          std::size_t length);
void log_winconsole_write(log_winconsole& console, WORD attribute, const wchar_t* text,
                          std::size_t length);

// Appender: widens the message byte by byte and writes it in a colour.
class console_appender {
 public:
  console_appender(log_winconsole& console, WORD attribute)
      : console_(console.shared_state()), attribute_(attribute) {}
  void operator()(const std::string& name, const std::string& message) const;

 private:
  std::shared_ptr<log_winconsole::state> console_;
  WORD attribute_;
};

// Time and channel prefixes and the debugger appender for every channel,
// then the cache is flushed.
void init_log_defaults();
// A file appender for every channel, then the cache is flushed.
void log_to_file(const std::string& file_name);
void log_to_console(const std::string& channel, log_winconsole& console, WORD attribute);

}  // namespace krel
