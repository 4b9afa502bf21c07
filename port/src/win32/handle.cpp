/*
 * Resolves handles to the counted objects behind them, translates errno values and stores the last
 * error. A handle is the object's own address, so from_handle can only screen out null and the
 * reserved values at the top of the address range; anything else is used as a pointer. CloseHandle
 * gives up one reference and destroys the object with the last.
 */
#include "win32/handle.h"

#include <cerrno>
#include <cstdint>

#include "port/win32/errors.h"

namespace port::win32 {

kernel_object* from_handle(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  // Pseudo-handles (GetCurrentThread, ...) sit just below the top.
  if (reinterpret_cast<std::uintptr_t>(h) >= static_cast<std::uintptr_t>(-16)) return nullptr;
  return static_cast<kernel_object*>(h);
}

DWORD win32_error_from_errno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_BUSY;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace port::win32

namespace {
// Each thread has its own value, so a failure in one does not overwrite the code another is about
// to read.
thread_local DWORD last_error = 0;
}

DWORD GetLastError() { return last_error; }
void SetLastError(DWORD code) { last_error = code; }

BOOL CloseHandle(HANDLE h) {
  auto* o = port::win32::from_handle(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (o->refs.fetch_sub(1) == 1) delete o;
  return TRUE;
}
