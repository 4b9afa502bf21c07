// Attributes, folders, the working folder and the temporary folder.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "port/win32/files.h"
#include "win32/files/file_info.h"
#include "win32/files/native_path.h"
#include "win32/handle.h"

using namespace port::win32;

namespace {

// Returns a view into native, so that string must outlive the result. Trailing slashes go first:
// "/a/b//" gives "b", while "/" alone gives an empty view.
std::string_view last_component(const std::string& native) {
  std::string_view v = native;
  while (v.size() > 1 && v.back() == '/') v.remove_suffix(1);
  const auto slash = v.rfind('/');
  return slash == std::string_view::npos ? v : v.substr(slash + 1);
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string native = native_path(path);
  struct stat st {};
  // An empty path never reaches stat, so errno means nothing in that case and the code is picked
  // without it.
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : file_error(errno, native));
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributes_from_stat(st, last_component(native));
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  const std::string native = native_path(path);
  if (native.empty()) return fail_with(ERROR_PATH_NOT_FOUND);
  if (::mkdir(native.c_str(), 0777) != 0) {
    // A missing parent is a missing path, whatever the last component is.
    if (errno == ENOENT) return fail_with(ERROR_PATH_NOT_FOUND);
    return fail_with_errno(native);
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  const std::string native = native_path(path);
  if (::rmdir(native.c_str()) != 0) {
    // The shared errno mapping would report ENOTDIR as ERROR_PATH_NOT_FOUND, so it is caught here
    // first.
    if (errno == ENOTDIR) return fail_with(ERROR_DIRECTORY);
    return fail_with_errno(native);
  }
  return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD buffer_length, LPWSTR buffer) {
  // getcwd reports ERANGE when the buffer is too small, so it doubles from 256 until the path
  // fits; other errors end the call with 0.
  std::string cwd(256, '\0');
  while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) {
      SetLastError(win32_error_from_errno(errno));
      return 0;
    }
    cwd.resize(cwd.size() * 2);
  }
  // Cuts the unused zero bytes off the end; otherwise they would be converted and counted as part
  // of the path.
  cwd.resize(std::char_traits<char>::length(cwd.c_str()));
  return copy_out(wide_path(cwd), buffer_length, buffer);
}

// The working folder belongs to the whole process, so a change here affects relative paths in
// every thread.
BOOL SetCurrentDirectoryW(LPCWSTR path) {
  const std::string native = native_path(path);
  if (::chdir(native.c_str()) != 0) {
    if (errno == ENOTDIR) return fail_with(ERROR_DIRECTORY);
    return fail_with_errno(native);
  }
  return TRUE;
}

DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer) {
  std::string dir;
  // A relative or empty TMPDIR is passed over for /tmp.
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && t[0] == '/') dir = t;
  if (dir.empty()) dir = "/tmp";
  // The result ends in a slash, so callers can append a file name directly: "/var/tmp" becomes
  // "/var/tmp/".
  if (dir.back() != '/') dir.push_back('/');
  return copy_out(wide_path(dir), buffer_length, buffer);
}
