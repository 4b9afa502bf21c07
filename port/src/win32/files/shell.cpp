// The per-user folders and the user's name.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "port/win32/errors.h"
#include "port/win32/files.h"
#include "port/win32/shell.h"
#include "win32/files/native_path.h"

namespace {

// Either output may be null when the caller does not want it. The strings in pw point into buf, so
// they are copied out before buf goes away.
bool passwd_entry(std::string* home, std::string* name) {
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no figure to give; 4096 is then the start, and ERANGE doubles
  // it.
  std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  struct passwd pw {};
  struct passwd* result = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result)) == ERANGE) buf.resize(buf.size() * 2);
  // A user without an entry yields rc 0 and a null result, so both are checked.
  if (rc != 0 || result == nullptr) return false;
  if (home) *home = pw.pw_dir ? pw.pw_dir : "";
  if (name) *name = pw.pw_name ? pw.pw_name : "";
  return true;
}

// HOME wins over the user database. A value that is not absolute is skipped in both places, and an
// empty result means no home was found.
std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return h;
  std::string home;
  if (passwd_entry(&home, nullptr) && !home.empty() && home[0] == '/') return home;
  return {};
}

std::string data_home() {
  // Relative values are invalid by the XDG rules and ignored.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && x[0] == '/') return x;
  const std::string home = home_folder();
  return home.empty() ? std::string{} : home + "/.local/share";
}

// Works from the deepest folder that exists. For "/a/b/c" with only "/a" present, the calls go
// down to "/a", then "/a/b" and "/a/b/c" are made on the way back. False means a step failed or a
// non-folder is in the way.
bool make_folders(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) return false;
  // EEXIST counts as success because another process may have made the folder since the stat
  // above.
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
  if (path == nullptr) return port::win32::fail_with(ERROR_INVALID_PARAMETER);
  // Every failure after this point leaves the caller with an empty string.
  path[0] = 0;
  // Creation can be asked for by the argument or by a flag inside csidl; the low byte alone
  // selects the folder.
  if (csidl & CSIDL_FLAG_CREATE) create = TRUE;
  std::string folder;
  switch (csidl & 0xFF) {
    // Both application data folders lead to the same place.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: folder = data_home(); break;
    case CSIDL_PERSONAL: folder = home_folder(); break;
    default: return port::win32::fail_with(ERROR_INVALID_PARAMETER);
  }
  if (folder.empty()) return port::win32::fail_with(ERROR_PATH_NOT_FOUND);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (!create || !make_folders(folder)) return port::win32::fail_with(ERROR_PATH_NOT_FOUND);
  } else if (!S_ISDIR(st.st_mode)) {
    return port::win32::fail_with(ERROR_PATH_NOT_FOUND);
  }
  const std::wstring wide = port::win32::wide_path(folder);
  // The caller passes no buffer size, so MAX_PATH characters are assumed. The terminator takes one
  // of them, hence >= and not >.
  if (wide.size() >= MAX_PATH) return port::win32::fail_with(ERROR_FILENAME_EXCED_RANGE);
  std::memcpy(path, wide.data(), wide.size() * sizeof(wchar_t));
  path[wide.size()] = 0;
  return TRUE;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) return port::win32::fail_with(ERROR_INVALID_PARAMETER);
  std::string name;
  // The user database comes first; USER is consulted only when it gives no name.
  if (!passwd_entry(nullptr, &name) || name.empty()) {
    const char* u = std::getenv("USER");
    if (u == nullptr || u[0] == 0) return port::win32::fail_with(ERROR_NOT_ENOUGH_MEMORY);
    name = u;
  }
  const std::wstring wide = port::win32::wide_path(name);
  // The count includes the terminator and is stored in *size on success as well as when the buffer
  // is too small: a name of 4 characters gives 5.
  const auto needed = static_cast<DWORD>(wide.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return port::win32::fail_with(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, wide.data(), wide.size() * sizeof(wchar_t));
  buffer[wide.size()] = 0;
  *size = needed;
  return TRUE;
}
