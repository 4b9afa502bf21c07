#pragma once
// Diagnostic lines on seven named channels. A line is built in a log_record
// and handed to the process-wide log manager, which runs it through the
// channel's logger: modifiers (time and channel prefixes), then appenders
// (debugger output, log file, console). See log_manager.h and log_sinks.h.
//
// Writing a line:
//   KREL_LOG(krel::log_debug(), "module path : " << path);
// or by hand:
//   krel::log_record r = krel::log_record_begin(krel::log_debug(), 1000);
//   if (r.stream) *r.stream << "text" << '\n';
//   krel::log_record_end(r);
// A disabled channel costs one test: no stream, no formatting. Wide text goes
// in through krel::write_wide (engine/core/text_convert.h) or krel::log_wide.
#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace krel {

class logger;
class log_manager;

// The level every line of the program uses.
constexpr std::uint32_t log_level_default = 1000;

// Handle of one channel; the seven channels are function-local statics.
class log_category {
 public:
  explicit log_category(const std::string& name);
  // A channel of a manager of its own (tests).
  log_category(log_manager& manager, const std::string& name);
  ~log_category();
  log_category(const log_category&) = delete;
  log_category& operator=(const log_category&) = delete;

  const std::shared_ptr<logger>& get_logger() const { return logger_; }
  log_manager& manager() const { return *manager_; }
  bool disabled() const { return disabled_.load(std::memory_order_relaxed); }
  void disable() { disabled_.store(true, std::memory_order_relaxed); }

 private:
  log_manager* manager_;
  std::shared_ptr<logger> logger_;
  std::atomic<bool> disabled_{false};
};

// One line under construction. stream is null when the channel is off.
struct log_record {
  std::unique_ptr<std::ostringstream> stream;
  log_category* category = nullptr;
  std::uint32_t level = log_level_default;
};

log_record log_record_begin(log_category& category, std::uint32_t level = log_level_default);
// Dispatches the record's text (when it has a stream). Never throws.
void log_record_end(log_record& record) noexcept;

// True when a line of this level on this channel would be written.
bool log_enabled(const log_category& category, std::uint32_t level = log_level_default);

log_category& log_resource();
log_category& log_warning();
log_category& log_error();
log_category& log_debug();
log_category& log_gfx();
log_category& log_sound();
log_category& log_game();

// Stream helper for wide text: keeps the low byte of each UTF-16 unit.
struct log_wide_text {
  std::wstring_view text;
};
inline log_wide_text log_wide(std::wstring_view text) { return {text}; }
std::ostream& operator<<(std::ostream& out, log_wide_text wide);

// Level rules: the last rule whose pattern matches a channel's name sets its
// threshold. A level of -1 (0xFFFFFFFF) switches the channel off.
void set_log_level(const std::string& pattern, std::uint32_t level);
// set_log_level("*", 1000).
void enable_all_logs();

// "*" stands for any run of characters; "" and "*" match every name.
bool match_log_pattern(std::string_view pattern, std::string_view name);

}  // namespace krel

// Writes one line (the macro appends the line feed) on a channel at level
// 1000. The expression is evaluated only when the channel is on.
#define KREL_LOG(category, expr)                                         \
  do {                                                                   \
    ::krel::log_category& krel_log_category_ = (category);               \
    if (::krel::log_enabled(krel_log_category_)) {                       \
      ::krel::log_record krel_log_record_ =                              \
          ::krel::log_record_begin(krel_log_category_, ::krel::log_level_default); \
      if (krel_log_record_.stream) {                                     \
        *krel_log_record_.stream << expr << '\n';                        \
        ::krel::log_record_end(krel_log_record_);                        \
      }                                                                  \
    }                                                                    \
  } while (false)
