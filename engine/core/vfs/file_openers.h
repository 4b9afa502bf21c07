#pragma once
// Opening data files by name: through the program-wide list of openers (the
// virtual file system), or as a native path for the saved state.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/data/data_blob.h"

namespace krel {

using file_opener = std::function<data_blob_ptr(const std::wstring& name)>;

// Filled once at start-up, before anything is loaded.
std::vector<file_opener>& file_openers();

// native: the name is a native path, mapped into memory; the openers are not
// asked. Otherwise the first opener that returns a blob wins. None when the
// file cannot be opened.
data_blob_ptr open_data_file(const std::wstring& name, bool native = false);

// Appends open_vfs_blob to the openers.
void register_default_opener();

// A vfs_file_blob for the name, or none when the file is not there.
data_blob_ptr open_vfs_blob(const std::wstring& name);

}  // namespace krel
