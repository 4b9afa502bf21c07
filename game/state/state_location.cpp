/*
 * Works out where the saved state lives and loads it if something loadable is there.
 * prepare_state_location builds each path from the one before it, and its config_path is what
 * load_state_if_present expects.
 */
#include "game/state/state_location.h"

#include "engine/core/log/log.h"
#include "engine/core/paths.h"
#include "game/state/state_file.h"

namespace krel {

state_location prepare_state_location(const std::wstring& executable_path, const std::wstring& subfolder) {
  state_location where;
  where.appdata = appdata_folder() + L"/";
  // A lone "/" means that appdata_folder() returned nothing.
  if (where.appdata == L"/") {
    where.appdata = path_folder(executable_path);
    if (where.appdata.empty() || (where.appdata.back() != L'/' && where.appdata.back() != L'\\'))
      where.appdata += L"/";
  }
  KREL_LOG(log_game(), "Application data directory: " << log_wide(where.appdata));

  where.folder = where.appdata + subfolder;
  if (!create_directories(where.folder))
    KREL_LOG(log_game(), "Failed to create directories: " << log_wide(where.folder));
  where.config_path = where.folder + L"config.stream";
  return where;
}

bool state_file_present(const std::wstring& config_path) {
  DWORD attributes = GetFileAttributesW(config_path.c_str());
  // Attributes that cannot be read, for example because access is denied, count as present: the
  // load is then tried, and its failure makes the next save keep a copy first.
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error_not_missing();
  // A folder, pipe or device there is never read or copied; saves replace it
  // where they can.
  if (is_directory_attribute(attributes) || (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    KREL_LOG(log_error(), "Game state is not a regular file, not read: " << log_wide(config_path));
    return false;
  }
  return true;
}

void load_state_if_present(const std::wstring& config_path, saved_state& state) {
  if (state_file_present(config_path)) load_state_file(config_path, state);
}

}  // namespace krel
