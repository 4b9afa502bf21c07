/*
 * Runs PhysFS from start to end: the constructor initialises it, log_start registers the default
 * opener and logs the start-up facts, mount_content fills the search path, and shut_down or the
 * destructor ends it. The flag live_ records whether the library still has to be shut down.
 */
#include "engine/core/vfs/virtual_file_system.h"

#include <physfs.h>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/core/vfs/mount_search_path.h"
#include "port/text.h"

namespace krel {

virtual_file_system::virtual_file_system(const std::wstring& module_path) {
  std::string argv0 = port::utf16_to_utf8(module_path);
  if (argv0.size() > 1039) argv0.resize(1039);
  if (PHYSFS_init(argv0.c_str()) == 0) {
    KREL_LOG(log_debug(), "PHYSFS_init(" << argv0 << ") failed! " << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
    throw_runtime_error(L"PHYSFS_init() failed");
  }
  // Set only after a successful init. When the constructor throws, the destructor does not run, so
  // no shutdown is tried.
  live_ = true;
}

virtual_file_system::~virtual_file_system() {
  if (live_) shut_down();
}

void virtual_file_system::log_start(const std::wstring& module_path, const std::wstring& current_path,
                                    const wchar_t* command_line) {
  // Each call appends another opener to the program-wide list, so this is meant to run once per
  // program.
  register_default_opener();
  KREL_LOG(log_debug(), "module path : " << log_wide(module_path));
  KREL_LOG(log_debug(), "current path: " << log_wide(current_path));
  KREL_LOG(log_debug(), "command line: " << log_wide(command_line ? command_line : L""));
  for (const PHYSFS_ArchiveInfo** info = PHYSFS_supportedArchiveTypes(); info && *info; ++info) {
    KREL_LOG(log_debug(), "Supported archive: [" << (*info)->extension << "], which is [" << (*info)->description
                                                 << "].");
  }
}

void virtual_file_system::mount_content() {
  // Mounts are searched in this order, so a file in data.pak hides a loose file of the same
  // virtual path, such as /data/x.
  mount_search_path("data.pak", "/");
  mount_search_path(".\\data", "/data");
  mount_search_path(".\\config", "/config");
  mount_search_path(".\\shader", "/shader");
}

void virtual_file_system::shut_down() {
  // Cleared before the attempt, so the destructor does not try again even when the deinit fails.
  live_ = false;
  if (PHYSFS_deinit() == 0) KREL_LOG(log_error(), "Failed to deinit physfs");
}

}  // namespace krel
