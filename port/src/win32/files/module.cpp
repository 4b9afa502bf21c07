// The executable as the one module of the program.
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "port/win32/errors.h"
#include "port/win32/module.h"
#include "win32/files/native_path.h"

namespace {

// Any stable address serves as the program's module handle.
char program_module_tag;

// readlink neither terminates its result nor reports truncation, so a completely filled buffer
// counts as too small and is doubled, 512 to 1024 and so on. An empty result means failure, with
// the cause in errno.
std::string executable_path() {
  std::string buf(512, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR module_name) {
  if (module_name == nullptr) return reinterpret_cast<HMODULE>(&program_module_tag);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
  // Null and the handle from GetModuleHandleW both stand for the program itself.
  if (module != nullptr && module != GetModuleHandleW(nullptr)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string path = executable_path();
  if (path.empty()) {
    // Relies on errno from readlink, so no other system call may come in between.
    SetLastError(port::win32::file_error(errno, "/proc/self/exe"));
    return 0;
  }
  if (file_name == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::wstring wide = port::win32::wide_path(path);
  // Strictly less, to leave room for the terminator: 10 characters need a size of 11.
  if (wide.size() < size) {
    std::memcpy(file_name, wide.data(), wide.size() * sizeof(wchar_t));
    file_name[wide.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
  }
  // A short buffer gets a cut but terminated path: size 5 receives 4 characters and a zero, and 5
  // is returned.
  std::memcpy(file_name, wide.data(), (size - 1) * sizeof(wchar_t));
  file_name[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
