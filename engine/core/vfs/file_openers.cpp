/*
 * Turns a file name into a data blob, either by mapping a native path or by asking the registered
 * openers in order until one returns a blob. An opener has to be registered before the non-native
 * route can find anything.
 */
#include "engine/core/vfs/file_openers.h"

#include "engine/core/vfs/vfs_file_blob.h"

namespace krel {

std::vector<file_opener>& file_openers() {
  static std::vector<file_opener> list;
  return list;
}

data_blob_ptr open_data_file(const std::wstring& name, bool native) {
  if (native) {
    auto blob = std::make_unique<mapped_file_blob>(name);
    if (!blob->is_valid()) return nullptr;
    return blob;
  }
  for (const file_opener& opener : file_openers()) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!opener) continue;
    if (data_blob_ptr blob = opener(name)) return blob;
  }
  return nullptr;
}

data_blob_ptr open_vfs_blob(const std::wstring& name) {
  auto blob = std::make_unique<vfs_file_blob>(name);
  if (!blob->is_valid()) return nullptr;
  return blob;
}

void register_default_opener() { file_openers().push_back(&open_vfs_blob); }

}  // namespace krel
