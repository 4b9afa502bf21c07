#pragma once
// Crossing between the layer's wide names and the UTF-8 paths of the disk.
#include <string>
#include <string_view>

#include "port/win32/types.h"

namespace port::win32 {

// UTF-8 with every backslash turned into a slash.
std::string native_path(LPCWSTR path);
std::wstring wide_path(std::string_view native);

// The Win32 error for a failed file-system call: a missing path is
// ERROR_PATH_NOT_FOUND when its folder is missing too, else
// ERROR_FILE_NOT_FOUND; a folder where a file was wanted is ERROR_ACCESS_DENIED.
DWORD file_error(int err, const std::string& native);

// Sets the last error from errno for the given path and returns FALSE.
BOOL fail_with_errno(const std::string& native);
BOOL fail_with(DWORD code);

// Copies text into a caller's buffer the way GetCurrentDirectoryW does:
// length without the terminator when it fits, else the size needed with it.
DWORD copy_out(std::wstring_view text, DWORD buffer_length, LPWSTR buffer);

// Syncs the folder that holds the path (for durable renames).
bool sync_parent_folder(const std::string& native);

}  // namespace port::win32
