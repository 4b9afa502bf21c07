#pragma once
// The archive file system names files in UTF-8; every wide name reaches it
// through this one conversion, so a file found by a query also opens.
#include <string>

namespace krel {

// UTF-8 of the name, cut on a character boundary to the archive layer's
// path buffer.
std::string vfs_name(const std::wstring& name);

}  // namespace krel
