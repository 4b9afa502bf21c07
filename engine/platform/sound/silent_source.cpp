/*
 * Fills each request completely with zeros, which is silence in signed 16-bit PCM, and keeps no
 * position.
 */
#include <algorithm>
#include <cstring>

#include "engine/platform/sound/sample_source.h"

namespace krel {

silent_source::silent_source() : format_{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0} {}

int silent_source::read(void* buffer, int bytes) {
  if (bytes <= 0) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(bytes));
  return bytes;
}

}  // namespace krel
