// Read-only file mappings and their views.
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "port/win32/files.h"
#include "win32/files/file_object.h"
#include "win32/files/native_path.h"

using namespace port::win32;

namespace {

// Views must start on this boundary, as on the original system.
constexpr ULONGLONG allocation_granularity = 65536;

// The size is fixed at creation and bounds each view. Closing the descriptor does not end views
// already mapped, so the mapping handle may be closed before them.
struct mapping_object : kernel_object {
  int fd = -1;  // its own descriptor: the file handle may be closed first
  ULONGLONG size = 0;
  ~mapping_object() override {
    if (fd >= 0) ::close(fd);
  }
};

// munmap needs a length but UnmapViewOfFile receives only an address, so each view's length is
// kept here under its base address.
struct view_table {
  std::mutex lock;
  std::map<const void*, std::size_t> lengths;
};

view_table& views() {
  static view_table t;
  return t;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximum_size_high,
                          DWORD maximum_size_low, LPCWSTR name) {
  auto* f = handle_cast<file_object>(file);
  if (f == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Only the low byte is compared, so flag bits above it are accepted and ignored. Named mappings
  // are refused.
  if ((protect & 0xFF) != PAGE_READONLY || name != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) {
    SetLastError(win32_error_from_errno(errno));
    return nullptr;
  }
  const auto file_size = static_cast<ULONGLONG>(st.st_size);
  // The two halves form one 64-bit size: high 1 and low 0 give 4294967296. Zero in both means the
  // whole file.
  ULONGLONG size = (static_cast<ULONGLONG>(maximum_size_high) << 32) | maximum_size_low;
  if (size == 0) {
    // mmap rejects a length of zero, so an empty file is refused here already.
    if (file_size == 0) {
      SetLastError(ERROR_FILE_INVALID);
      return nullptr;
    }
    size = file_size;
  } else if (size > file_size) {
    // A read-only mapping cannot grow the file.
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const int fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(win32_error_from_errno(errno));
    return nullptr;
  }
  auto* m = new mapping_object;
  m->fd = fd;
  m->size = size;
  SetLastError(ERROR_SUCCESS);
  return to_handle(m);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T bytes) {
  auto* m = handle_cast<mapping_object>(mapping);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((access & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0 || (access & FILE_MAP_READ) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const ULONGLONG offset = (static_cast<ULONGLONG>(offset_high) << 32) | offset_low;
  // Stricter than the usual page alignment: an offset of 65536 passes, 4096 does not.
  if (offset % allocation_granularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // The offset is tested first so that the subtraction cannot wrap below zero. With a size of
  // 100000 and an offset of 65536, 34464 bytes remain: asking for 40000 fails, and asking for 0
  // maps all 34464.
  if (offset >= m->size || (bytes != 0 && bytes > m->size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::size_t length = bytes != 0 ? bytes : static_cast<std::size_t>(m->size - offset);
  void* base = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, m->fd, static_cast<off_t>(offset));
  if (base == MAP_FAILED) {
    SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : win32_error_from_errno(errno));
    return nullptr;
  }
  auto& t = views();
  std::lock_guard<std::mutex> guard(t.lock);
  t.lengths[base] = length;
  return base;
}

BOOL UnmapViewOfFile(LPCVOID base) {
  std::size_t length = 0;
  {
    auto& t = views();
    std::lock_guard<std::mutex> guard(t.lock);
    // Only the exact base of a view is found; an address inside one is not.
    const auto it = t.lengths.find(base);
    if (it == t.lengths.end()) return fail_with(ERROR_INVALID_ADDRESS);
    length = it->second;
    // The entry goes before the memory does. After munmap the same address may be given to a new
    // view in another thread, and erasing later could remove that view's entry.
    t.lengths.erase(it);
  }
  ::munmap(const_cast<void*>(base), length);
  return TRUE;
}
