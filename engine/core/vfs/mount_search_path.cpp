/*
 * Adds one archive or folder to the PhysFS search path and logs the outcome; PhysFS has to be
 * initialised first.
 */
#include "engine/core/vfs/mount_search_path.h"

#include <physfs.h>

#include <algorithm>

#include "engine/core/log/log.h"

namespace krel {

bool mount_search_path(const std::string& source, const std::string& mount_point) {
  std::string native = source;
  std::replace(native.begin(), native.end(), '\\', '/');
  // The final 1 appends, so where two sources hold the same path, the one mounted earlier wins.
  if (PHYSFS_mount(native.c_str(), mount_point.c_str(), 1) == 0) {
    KREL_LOG(log_debug(), "PFS error: " << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()) << ", " << source);
    return false;
  }
  KREL_LOG(log_debug(), "PFS: " << source << " added");
  return true;
}

}  // namespace krel
