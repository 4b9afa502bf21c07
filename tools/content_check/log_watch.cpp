/*
 * Sorts the engine's log lines into the lists and counters of one shared log_watch. Lines arrive
 * through watch_line, which drops them unless listening is set and then goes by channel and
 * wording. A "Loading ..." line sets the current file, and a later error texture line is charged
 * to that file, so the order of lines matters.
 */
#include "log_watch.h"

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"

namespace krel::content {
namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The text between the first ` and the next '.
std::string quoted_path(const std::string& s) {
  // Without a backtick the result is empty; without a closing quote it runs to the end of the
  // line.
  const std::size_t open = s.find('`');
  if (open == std::string::npos) return {};
  const std::size_t close = s.find('\'', open + 1);
  return s.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// Needs a phase, and keeps a name once in each: a texture that fails again in the same phase adds
// nothing, in the next phase it is listed anew.
void add_fallback(log_watch& w, std::string what, std::string why) {
  if (w.phase.empty()) return;
  for (const fallback& f : w.fallbacks)
    if (f.what == what && f.phase == w.phase) return;
  w.fallbacks.push_back({std::move(what), std::move(why), w.phase});
}

}  // namespace

log_watch& watch() {
  static log_watch w;
  return w;
}

void watch_line(const std::string& channel, const std::string& text) {
  log_watch& w = watch();
  if (!w.listening) return;
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (channel == "error") w.errors.push_back(message);
  if (channel == "warning" && message.find("Loading resource (!)") != std::string::npos) {
    ++w.late_loads;
    if (!w.phase.empty()) w.late_in_phase.push_back(message.substr(message.find("(!)") + 3) + " (" + w.phase + ")");
  }
  // 22 is the length of the prefix with its trailing space, so what is left is the bare effect
  // name.
  if (channel == "warning" && starts_with(message, "No effect registered: "))
    add_fallback(w, "particle effect '" + message.substr(22) + "'", "no effect of that name: nothing is shown");
  if (channel != "resource") return;
  if (starts_with(message, "Loading texture `") || starts_with(message, "Loading cube texture `") ||
      starts_with(message, "Loading skin mesh `")) {
    w.loading = quoted_path(message);
  } else if (message.find("Returning err_texture") != std::string::npos) {
    add_fallback(w, "texture '" + w.loading + "'", "not found or unreadable: the error texture stands in");
  } else if (message.find("creating error-mesh") != std::string::npos) {
    add_fallback(w, "mesh '" + quoted_path(message) + "'", "not found or unreadable: the error mesh stands in");
  } else if (starts_with(message, " Load failed `")) {
    add_fallback(w, "skinned mesh '" + quoted_path(message) + "'",
                 "not found or unreadable: the error skinned mesh stands in");
  }
}

void install_log_watch() {
  add_log_appender("*", watch_line, 100);
  log_manager::instance().flush_cache();
  enable_all_logs();
}

}  // namespace krel::content
