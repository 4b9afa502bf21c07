/*
 * Derives Win32 attribute bits and FILETIME values from a stat record.
 */
#include "win32/files/file_info.h"

#include <cstdint>

namespace port::win32 {

DWORD attributes_from_stat(const struct stat& st, std::string_view name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!S_ISREG(st.st_mode)) {
    // Pipes, sockets and devices: nothing a program may read as a file.
    a |= FILE_ATTRIBUTE_DEVICE;
  } else if ((st.st_mode & S_IWUSR) == 0) {
    // Looks at the owner's write bit alone, not at whether this process may write.
    a |= FILE_ATTRIBUTE_READONLY;
  }
  // The names "." and ".." are not hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

FILETIME filetime_from_timespec(const struct timespec& ts) {
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr std::int64_t epoch_offset = 11644473600LL;
  // Counts 100 ns ticks from 1601; the Unix epoch itself gives 116444736000000000.
  const std::int64_t ticks = (static_cast<std::int64_t>(ts.tv_sec) + epoch_offset) * 10000000LL + ts.tv_nsec / 100;
  // Times before 1601 become zero instead of wrapping.
  const auto u = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

}  // namespace port::win32
