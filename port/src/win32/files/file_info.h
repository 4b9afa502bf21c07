#pragma once
// Win32 attributes and times from a stat record.
#include <string_view>
#include <sys/stat.h>

#include "port/win32/files.h"

namespace port::win32 {

// name is the last component of the path (for the hidden bit).
DWORD attributes_from_stat(const struct stat& st, std::string_view name);
FILETIME filetime_from_timespec(const struct timespec& ts);

}  // namespace port::win32
