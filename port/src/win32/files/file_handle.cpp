// CreateFileW and the calls on an open file handle.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "port/win32/files.h"
#include "win32/files/file_object.h"
#include "win32/files/native_path.h"

using namespace port::win32;

namespace {

// EBADF on a live handle means it was opened without the needed access.
BOOL fail_io(int err) {
  // A used-up disk quota has no case of its own and is reported as a full disk.
  SetLastError(err == EBADF ? ERROR_ACCESS_DENIED : err == EDQUOT ? ERROR_DISK_FULL : win32_error_from_errno(err));
  return FALSE;
}

// Sets the last error itself, so callers just return FALSE on null.
file_object* file_of(HANDLE h) {
  auto* f = handle_cast<file_object>(h);
  if (f == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

}  // namespace

// Turns access and disposition into open flags, opens the path, checks what was opened and wraps
// the descriptor in a file_object. The share mode, security attributes and template handle are
// ignored. Failures return INVALID_HANDLE_VALUE, not null.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags_and_attributes, HANDLE) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Reads and writes here finish before they return, so asynchronous use is refused at the start.
  if (flags_and_attributes & FILE_FLAG_OVERLAPPED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string native = native_path(path);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
  const bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  int oflags = O_CLOEXEC;
  // Asking for neither read nor write, as callers do who just want to query a file, still opens
  // for reading, since open needs some access mode.
  oflags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;

  struct stat before {};
  // Looked up before the open because O_CREAT does not tell whether it made the file. The answer
  // serves the folder check and the ERROR_ALREADY_EXISTS report at the end.
  const bool existed = ::stat(native.c_str(), &before) == 0;
  switch (disposition) {
    // O_EXCL makes the open itself fail with EEXIST if the name is taken, so checking and creating
    // are one atomic step.
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncation changes the file, so it is refused unless write access was asked for.
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  // A folder opens only with backup semantics, and then only for reading.
  if (existed && S_ISDIR(before.st_mode) &&
      (write || (flags_and_attributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || (oflags & O_TRUNC))) {
    // With CREATE_NEW the taken name is the reason for failure, whatever kind of entry holds it.
    SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Each write then returns only after the data has been handed to storage.
  if (flags_and_attributes & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
  // Matters only if the open creates the file, and the umask is still applied. Mode 0444 does not
  // stop the creating descriptor from writing; it limits later opens.
  const mode_t mode = (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  // Non-blocking, so that opening a pipe cannot hang; only files and
  // folders are handed out.
  int fd;
  do {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before the type
    // check below can reject it.
    fd = ::open(native.c_str(), oflags | O_NONBLOCK | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : file_error(errno, native));
    return INVALID_HANDLE_VALUE;
  }
  struct stat opened {};
  // Checks the descriptor and not the path, so the answer concerns the object really opened, even
  // if the name has since been given to another one.
  if (::fstat(fd, &opened) != 0 || !(S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (flags_and_attributes & FILE_FLAG_SEQUENTIAL_SCAN) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (flags_and_attributes & FILE_FLAG_RANDOM_ACCESS) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

  // From here the object owns the descriptor: its destructor closes it and, with delete_on_close
  // set, unlinks the native path.
  auto* f = new file_object;
  f->fd = fd;
  f->path = native;
  f->delete_on_close = (flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // Opening an existing file with a creating disposition succeeds and says so.
  SetLastError((existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS);
  return to_handle(f);
}

// Keeps reading until the count is met or the file ends. With 40 bytes left and 100 asked for, the
// first read gives 40, the next gives 0, and the call succeeds with 40.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped) {
  if (bytes_read) *bytes_read = 0;
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytes_to_read > 0)) return fail_with(ERROR_INVALID_PARAMETER);
  auto* p = static_cast<char*>(buffer);
  DWORD done = 0;
  while (done < bytes_to_read) {
    const ssize_t n = ::read(f->fd, p + done, bytes_to_read - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error are in the buffer already, so the caller is told how many.
      if (bytes_read) *bytes_read = done;
      return fail_io(errno);
    }
    if (n == 0) break;  // end of file: success with fewer bytes
    done += static_cast<DWORD>(n);
  }
  if (bytes_read) *bytes_read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written, LPOVERLAPPED overlapped) {
  if (bytes_written) *bytes_written = 0;
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytes_to_write > 0)) return fail_with(ERROR_INVALID_PARAMETER);
  const auto* p = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytes_to_write) {
    // A short write is not an error; the next round continues at p + done with what is left.
    const ssize_t n = ::write(f->fd, p + done, bytes_to_write - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Reports the part that was written before the failure, as it stays in the file.
      if (bytes_written) *bytes_written = done;
      return fail_io(errno);
    }
    done += static_cast<DWORD>(n);
  }
  if (bytes_written) *bytes_written = done;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  if (::fsync(f->fd) != 0) return fail_io(errno);
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  // Seeking by zero from the current position reads the offset without moving it. The file is then
  // cut, or extended with zeros, to exactly that length.
  const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  // ftruncate may answer EINVAL for a descriptor not open for writing. Turning it into EBADF makes
  // fail_io report denied access, as it does for other calls.
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) return fail_io(errno == EINVAL ? EBADF : errno);
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  if (size == nullptr) return fail_with(ERROR_INVALID_PARAMETER);
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return fail_io(errno);
  size->QuadPart = static_cast<LONGLONG>(st.st_size);
  return TRUE;
}

// Splits the 64-bit size into two words: 5 GiB is 0x140000000, so the high word is 1 and
// 0x40000000 is returned.
DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  const auto u = static_cast<ULONGLONG>(size.QuadPart);
  if (size_high) *size_high = static_cast<DWORD>(u >> 32);
  const auto low = static_cast<DWORD>(u & 0xFFFFFFFFu);
  // Callers tell a real size of 0xFFFFFFFF from failure by the last error.
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method) {
  auto* f = file_of(file);
  if (f == nullptr) return FALSE;
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return fail_with(ERROR_INVALID_PARAMETER);
  }
  const off_t pos = ::lseek(f->fd, static_cast<off_t>(distance.QuadPart), whence);
  // whence was chosen from valid values above, so EINVAL here points to a target before the start
  // of the file.
  if (pos < 0) return fail_with(errno == EINVAL ? ERROR_NEGATIVE_SEEK : win32_error_from_errno(errno));
  if (new_position) new_position->QuadPart = pos;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
  LARGE_INTEGER move{};
  // With a high word, the two halves form one signed 64-bit distance and the low half must not be
  // sign-extended: high -1 with low -16 gives 0xFFFFFFFFFFFFFFF0, which is -16. Without it, the
  // low word alone carries the sign.
  if (distance_high)
    move.QuadPart = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distance_high)) << 32) |
                                          static_cast<DWORD>(distance));
  else
    move.QuadPart = distance;
  LARGE_INTEGER pos{};
  if (!SetFilePointerEx(file, move, &pos, method)) return INVALID_SET_FILE_POINTER;
  const auto u = static_cast<ULONGLONG>(pos.QuadPart);
  // distance_high is both input and output: it is read above and now receives the upper half of
  // the new position.
  if (distance_high) {
    *distance_high = static_cast<LONG>(u >> 32);
  } else if (u > 0xFFFFFFFFu) {
    // Without a high word the position must fit in 32 bits.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const auto low = static_cast<DWORD>(u & 0xFFFFFFFFu);
  // A real position may end in the same 32 bits as the failure value; clearing the last error lets
  // callers tell them apart.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);
  return low;
}
