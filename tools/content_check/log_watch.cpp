#include "log_watch.h"

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"

namespace krel::content {

log_watch& watch() {
  static log_watch w;
  return w;
}

void install_log_watch() {
  add_log_appender(
      "*",
      [](const std::string& channel, const std::string& message) {
        log_watch& w = watch();
        if (!w.listening) return;
        if (channel == "error") {
          std::string line = message;
          while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
          w.errors.push_back(line);
        }
        if (channel == "warning" && message.find("Loading resource (!)") != std::string::npos) ++w.late_loads;
      },
      100);
  log_manager::instance().flush_cache();
  enable_all_logs();
}

}  // namespace krel::content
