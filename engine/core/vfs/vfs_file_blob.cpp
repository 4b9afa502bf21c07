#include "engine/core/vfs/vfs_file_blob.h"

#include <physfs.h>

#include <climits>

#include "engine/core/vfs/vfs_name.h"

namespace krel {

vfs_file_blob::vfs_file_blob(std::wstring name) : name_(std::move(name)), utf8_name_(vfs_name(name_)) {
  if (!PHYSFS_isInit()) return;
  PHYSFS_File* file = PHYSFS_openRead(utf8_name_.c_str());
  if (file == nullptr) return;
  handle_ = file;
  length_ = PHYSFS_fileLength(file);
}

vfs_file_blob::~vfs_file_blob() {
  if (handle_ != nullptr) PHYSFS_close(static_cast<PHYSFS_File*>(handle_));
}

int vfs_file_blob::size() {
  // An unknown length (-1) or one the int cannot hold reads as nothing.
  if (handle_ == nullptr || length_ < 0 || length_ > INT_MAX) return 0;
  return static_cast<int>(length_);
}

byte_range vfs_file_blob::range() {
  if (!read_done_) {
    const int length = size();
    if (length > 0) {
      // No memory for the file is an error for the caller (std::bad_alloc),
      // never a file that reads as empty; a later call tries again.
      buffer_.reset(new std::uint8_t[static_cast<std::size_t>(length)]);
      ++reads_;
      const PHYSFS_sint64 got =
          PHYSFS_readBytes(static_cast<PHYSFS_File*>(handle_), buffer_.get(), static_cast<PHYSFS_uint64>(length));
      // A failed read returns -1: the range is then empty.
      bytes_read_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    read_done_ = true;
  }
  const std::uint8_t* b = buffer_.get();
  return {b, b == nullptr ? b : b + bytes_read_};
}

}  // namespace krel
