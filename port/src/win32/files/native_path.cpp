/*
 * Converts wide paths to UTF-8 ones and back, and turns errno from failed file calls into Win32
 * last errors. A caller converts its path, makes the system call and, on failure, hands the
 * converted path to fail_with_errno at once, since errno must still be that of the call.
 * file_error settles the cases that depend on the path or need their own code and leaves the rest
 * to win32_error_from_errno.
 */
#include "win32/files/native_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "port/text.h"
#include "port/win32/errors.h"
#include "win32/handle.h"

namespace port::win32 {

// Null gives an empty string, the same as an empty path.
std::string native_path(LPCWSTR path) {
  if (path == nullptr) return {};
  std::string out = port::utf16_to_utf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::wstring wide_path(std::string_view native) { return port::utf8_to_utf16(native); }

namespace {

// "/a/b/" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// or tested as a path.
std::string parent_of(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace

DWORD file_error(int err, const std::string& native) {
  switch (err) {
    case ENOENT: {
      struct stat st {};
      const std::string parent = parent_of(native);
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      return ERROR_FILE_NOT_FOUND;
    }
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ELOOP: return ERROR_INVALID_NAME;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EDQUOT: return ERROR_DISK_FULL;
    default: return win32_error_from_errno(err);
  }
}

BOOL fail_with_errno(const std::string& native) {
  SetLastError(file_error(errno, native));
  return FALSE;
}

BOOL fail_with(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// "/home" has 5 characters: a buffer of 6 is filled and 5 returned, while a buffer of 5 stays
// untouched and 6 is returned.
DWORD copy_out(std::wstring_view text, DWORD buffer_length, LPWSTR buffer) {
  const auto needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || buffer_length < needed) return needed;
  std::memcpy(buffer, text.data(), text.size() * sizeof(wchar_t));
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Syncing a file does not make its name durable; the entry lives in the folder, which is synced
// through its own descriptor.
bool sync_parent_folder(const std::string& native) {
  const std::string parent = parent_of(native);
  const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace port::win32
