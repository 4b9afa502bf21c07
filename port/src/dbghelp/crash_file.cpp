// The dump file of a crash handler: plain system calls on a fixed slot.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "port/dbghelp.h"
#include "port/win32/errors.h"
#include "win32/files/file_object.h"

namespace port::dbghelp {

namespace {

port::win32::file_object crash_file_slot;
std::atomic<bool> slot_in_use{false};

}  // namespace

HANDLE open_crash_file(const char* native_path) {
  if (!native_path || !*native_path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (slot_in_use.exchange(true)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd;
  do {
    // A dump holds process memory: readable by its owner only.
    fd = ::open(native_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetLastError(port::win32::win32_error_from_errno(errno));
    slot_in_use.store(false);
    return INVALID_HANDLE_VALUE;
  }
  crash_file_slot.fd = fd;
  return port::win32::to_handle(&crash_file_slot);
}

void close_crash_file(HANDLE file) {
  if (file != port::win32::to_handle(&crash_file_slot) || crash_file_slot.fd < 0) return;
  ::close(crash_file_slot.fd);
  crash_file_slot.fd = -1;
  slot_in_use.store(false);
}

}  // namespace port::dbghelp
