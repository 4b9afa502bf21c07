#pragma once
// Mounting content into the virtual file system.
#include <string>

namespace krel {

// Appends an archive or folder (relative to the current directory; '\'
// separators allowed) to the search path at mount_point. Logs "PFS: <source>
// added" or "PFS error: <reason>, <source>" on "debug"; a failure is only
// logged. Returns whether it was mounted.
bool mount_search_path(const std::string& source, const std::string& mount_point);

}  // namespace krel
