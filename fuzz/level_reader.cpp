// fuzz-deps: level_codec
// Fuzzes the level reader: any bytes either read or fail with an exception,
// and a level that reads writes back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "game/level/level_reader.h"
#include "game/level/level_writer.h"

namespace {

// NaN compares unequal to itself: compare the written bytes instead.
bool same_bytes(const krel::level_data& a, const krel::level_data& b) {
  return krel::encode_level(a) == krel::encode_level(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krel::level_data level;
  try {
    krel::read_level_bytes(data, size, level);
  } catch (const std::exception&) {
    return 0;
  }
  std::vector<std::uint8_t> bytes = krel::encode_level(level);
  krel::level_data again;
  krel::read_level_bytes(bytes.data(), bytes.size(), again);  // must not throw
  if (!same_bytes(level, again)) std::abort();
  return 0;
}
