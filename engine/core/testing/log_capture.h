/*
 * The first log_capture registers an appender that stores each line as "channel: message"; later
 * ones only empty the shared list. The list and its mutex are static because the appender outlives
 * the object that installed it, so two captures alive together see the same lines, and creating
 * one clears what the other had gathered.
 */
#pragma once
// Collects the lines logged on every channel while a test runs.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"

class log_capture {
 public:
  log_capture() {
    static bool installed = false;
    if (!installed) {
      installed = true;
      krel::add_log_appender(
          "*",
          [](const std::string& channel, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex());
            lines().push_back(channel + ": " + message);
          },
          100);
      krel::log_manager::instance().flush_cache();
    }
    krel::enable_all_logs();
    std::lock_guard<std::mutex> lock(mutex());
    lines().clear();
  }

  // Lines of the channel that contain the text.
  std::vector<std::string> find(const std::string& channel, const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<std::string> out;
    // rfind from position 0 matches only a line that starts with the channel. The text is sought
    // in the whole line, prefix included.
    for (const std::string& l : lines())
      if (l.rfind(channel + ": ", 0) == 0 && l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  // Takes no lock itself: find locks the mutex, which is not recursive.
  bool has(const std::string& channel, const std::string& text) const { return !find(channel, text).empty(); }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
};
