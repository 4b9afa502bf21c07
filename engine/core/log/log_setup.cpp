/*
 * Installs the standard modifiers and appenders and releases the lines cached until then.
 */
#include "engine/core/log/log_sinks.h"
#include "port/win32/console.h"

namespace krel {

void debug_output_appender(const std::string&, const std::string& message) {
  OutputDebugStringA(message.c_str());
}

// prefix_category (100) runs before prepend_time (101), so the time ends up first.
void init_log_defaults() {
  add_log_modifier("*", prepend_time("$hh:$mm:$ss "), 101);
  add_log_modifier("*", prefix_category, 100);
  add_log_appender("*", debug_output_appender, 100);
  // Comes last, so that the cached lines get the prefixes and reach the appender added above.
  log_manager::instance().flush_cache();
}

void log_to_file(const std::string& file_name) {
  add_log_appender("*", write_to_file(file_name), 100);
  log_manager::instance().flush_cache();
}

// Does not flush: cached lines reach the console only if it is added before the flush.
void log_to_console(const std::string& channel, log_winconsole& console, WORD attribute) {
  add_log_appender(channel, console_appender(console, attribute), 100);
}

}  // namespace krel
