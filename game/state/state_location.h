#pragma once
// Where config.stream lives: the per-user application-data folder (or the
// executable's folder when there is none) + "Quorin/Zentavik/".
#include <string>

#include "game/state/saved_state.h"

namespace krel {

struct state_location {
  std::wstring appdata;      // base folder with a trailing "/"
  std::wstring folder;       // appdata + the program's sub-folder
  std::wstring config_path;  // folder + "config.stream"
};

// Finds the base folder, creates the sub-folder (logging "Failed to create
// directories: " when that fails; start-up goes on) and names the file.
state_location prepare_state_location(const std::wstring& executable_path,
                                      const std::wstring& subfolder = L"Quorin/Zentavik/");

// The file is there to be loaded: its attributes can be read (or reading
// them failed for a reason other than a missing path) and it is no folder.
bool state_file_present(const std::wstring& config_path);

// Loads config.stream into the state when it is present; a missing file
// leaves the defaults.
void load_state_if_present(const std::wstring& config_path, saved_state& state);

}  // namespace krel
