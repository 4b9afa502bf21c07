#include "engine/core/vfs/vfs_file_blob.h"

#include <physfs.h>

#include <climits>
#include <new>

#include "port/text.h"

namespace krel {
namespace {

// Names longer than the archive layer's path buffer are cut, on a
// character boundary.
constexpr std::size_t utf8_name_limit = 1040 - 1;

std::string vfs_name(const std::wstring& name) {
  std::string utf8 = port::utf16_to_utf8(name);
  if (utf8.size() > utf8_name_limit) {
    std::size_t cut = utf8_name_limit;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8.resize(cut);
  }
  return utf8;
}

}  // namespace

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
    read_done_ = true;
    const int length = size();
    if (length > 0) {
      buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
      if (buffer_) {
        ++reads_;
        const PHYSFS_sint64 got =
            PHYSFS_readBytes(static_cast<PHYSFS_File*>(handle_), buffer_.get(), static_cast<PHYSFS_uint64>(length));
        // A failed read returns -1: the range is then empty.
        bytes_read_ = got > 0 ? static_cast<std::size_t>(got) : 0;
      }
    }
  }
  const std::uint8_t* b = buffer_.get();
  return {b, b == nullptr ? b : b + bytes_read_};
}

}  // namespace krel
