#include "engine/core/vfs/vfs_queries.h"

#include <physfs.h>

#include "engine/core/vfs/vfs_name.h"

namespace krel {

// Asking before the file system is up finds nothing rather than crashing.
bool vfs_exists(const std::wstring& path) {
  return PHYSFS_isInit() && PHYSFS_exists(vfs_name(path).c_str()) != 0;
}

bool vfs_not_directory(const std::wstring& path) {
  // PHYSFS_stat is the current form of PHYSFS_isDirectory.
  PHYSFS_Stat st{};
  if (!PHYSFS_isInit()) return true;
  if (PHYSFS_stat(vfs_name(path).c_str(), &st) == 0) return true;
  return st.filetype != PHYSFS_FILETYPE_DIRECTORY;
}

// Before the file system is up there is nothing to list (PhysFS itself
// would call through a null allocator).
vfs_file_list::vfs_file_list(const std::wstring& folder)
    : list_(PHYSFS_isInit() ? PHYSFS_enumerateFiles(vfs_name(folder).c_str()) : nullptr) {
  if (list_ != nullptr)
    while (list_[size_] != nullptr) ++size_;
}

vfs_file_list::~vfs_file_list() {
  if (list_ != nullptr) PHYSFS_freeList(list_);
}

}  // namespace krel
