#pragma once
// What the engine logs while the check runs: lines on the error channel are
// faults of the content; late loads (a cache miss after the preload list)
// show names the preload list lacks.
#include <string>
#include <vector>

namespace krel::content {

struct log_watch {
  std::vector<std::string> errors;
  int late_loads = 0;
  bool listening = true;
};

log_watch& watch();
// Turns every channel on and listens from then on.
void install_log_watch();

}  // namespace krel::content
