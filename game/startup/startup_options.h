#pragma once
// What start-up hands to the application; lives for the whole run.
#include <memory>
#include <string>

#include "game/state/saved_state.h"

namespace krel {

// What the "nomusic" and "nosound" switches asked for: "nomusic" starts no
// music stream, "nosound" opens no sound output at all.
enum class sound_mode { normal = 0, no_music = 1, no_sound = 2 };

struct startup_options {
  std::wstring level_name;              // "level_name" switch; empty when absent
  std::wstring data_prefix;             // folder prefix of the resource folders
  std::wstring appdata;                 // per-user base folder with a trailing "/"
  std::wstring config_path;             // full path of config.stream
  std::unique_ptr<saved_state> state;   // the persistent state
  krel::sound_mode sound_mode = krel::sound_mode::normal;
  bool nopreload = false;               // only particle entries of the preload list

  // Whether the screens start their music.
  bool plays_music() const { return sound_mode == krel::sound_mode::normal; }
};

}  // namespace krel
