#pragma once
// What the engine logs while the check runs: lines on the error channel are
// faults of the content; late loads (a cache miss after the preload list)
// show names the preload list lacks; the loaders' fallback lines tell which
// name fell back while a screen was built as the game builds it.
#include <string>
#include <vector>

namespace krel::content {

struct fallback {
  std::string what;  // "texture 'data/texture/x'"
  std::string why;
  std::string phase;
};

struct log_watch {
  std::vector<std::string> errors;
  int late_loads = 0;
  // While set, fallbacks are collected under it.
  std::string phase;
  std::vector<fallback> fallbacks;
  // Names first asked for while a screen was built: the tables missed them.
  std::vector<std::string> late_in_phase;
  std::string loading;  // the file the last "Loading ..." line named
  bool listening = true;
};

log_watch& watch();
// Turns every channel on and listens from then on.
void install_log_watch();
// One line as the appender sees it; for the tests.
void watch_line(const std::string& channel, const std::string& message);

}  // namespace krel::content
