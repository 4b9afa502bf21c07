/*
 * Serves reads from a blob's byte range, advancing a position that the remaining count also
 * depends on.
 */
#include "engine/serial/block_input.h"

#include <algorithm>
#include <cstring>

namespace trevlani {

block_input::block_input(krel::data_blob_ptr blob) : blob_(std::move(blob)) {
  if (blob_) {
    krel::byte_range r = blob_->range();
    begin_ = r.first;
    end_ = r.second;
  }
}

std::size_t block_input::read(void* bytes, std::size_t count) {
  // With a null blob both pointers stay null, so this is 0 and a read delivers nothing.
  std::size_t available = std::size_t(end_ - begin_) - position_;
  std::size_t n = std::min(available, count);
  if (n > 0) {
    std::memcpy(bytes, begin_ + position_, n);
    position_ += n;
  }
  return n;
}

}  // namespace trevlani
