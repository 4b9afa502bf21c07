/*
 * Maps a file in the constructor and hands out its bytes until destruction. A failure at any step
 * returns early without a view, so is_valid() is false and range() is a pair of null pointers.
 */
#include "engine/core/data/data_blob.h"
#include "port/win32.h"

namespace krel {

mapped_file_blob::mapped_file_blob(std::wstring path) : path_(std::move(path)) {
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return;
  const DWORD size = GetFileSize(file, nullptr);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  // The mapping keeps the file open.
  CloseHandle(file);
  if (mapping == nullptr) return;
  // Stored before the size test, so the destructor closes the handle even when no view follows.
  mapping_ = mapping;
  if (size == INVALID_FILE_SIZE || size == 0) return;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  if (view == nullptr) return;
  view_size_ = size;
  // The deleter unmaps the view when its last owner lets go.
  view_ = std::shared_ptr<const std::uint8_t>(static_cast<const std::uint8_t*>(view),
                                              [](const std::uint8_t* p) { UnmapViewOfFile(p); });
}

mapped_file_blob::~mapped_file_blob() {
  view_.reset();
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

byte_range mapped_file_blob::range() {
  const std::uint8_t* b = view_.get();
  return {b, b == nullptr ? b : b + view_size_};
}

}  // namespace krel
