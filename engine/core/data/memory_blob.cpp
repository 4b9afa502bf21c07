/*
 * Copies bytes while folding line ends; a null, empty or reversed source gives an empty blob.
 */
#include "engine/core/data/data_blob.h"

namespace krel {

memory_blob::memory_blob(std::wstring name, const std::uint8_t* begin, const std::uint8_t* end)
    : name_(std::move(name)) {
  if (begin == nullptr || end <= begin) return;
  bytes_.reserve(static_cast<std::size_t>(end - begin));
  for (const std::uint8_t* p = begin; p != end; ++p) {
    // Pairs are taken greedily from the left: LF CR LF becomes two LFs, the CR going with the
    // first.
    if (*p == '\n') {
      if (p + 1 != end && p[1] == '\r') ++p;
      bytes_.push_back('\n');
    } else if (*p == '\r' && p + 1 != end && p[1] == '\n') {
      ++p;
      bytes_.push_back('\n');
    } else {
      bytes_.push_back(*p);
    }
  }
}

byte_range memory_blob::range() {
  const std::uint8_t* b = bytes_.data();
  return {b, b + bytes_.size()};
}

}  // namespace krel
