#pragma once
// What start-up hands to the application; lives for the whole run.
#include <memory>
#include <string>

#include "game/state/saved_state.h"

namespace krel {

struct startup_options {
  std::wstring level_name;              // "level_name" switch; empty when absent
  std::wstring data_prefix;             // folder prefix of the resource folders
  std::wstring appdata;                 // per-user base folder with a trailing "/"
  std::wstring config_path;             // full path of config.stream
  std::unique_ptr<saved_state> state;   // the persistent state
  int sound_mode = 0;                   // 0 normal, 1 "nomusic", 2 "nosound"
  bool nopreload = false;               // only particle entries of the preload list
};

}  // namespace krel
