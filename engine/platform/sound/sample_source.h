#pragma once
// Where a sound's PCM data comes from. Positions and lengths are in sample
// frames (unit_samples) or milliseconds (unit_milliseconds).
#include "port/mmsystem.h"

namespace krel {

constexpr int unit_samples = 1;
constexpr int unit_milliseconds = 2;

class sample_source {
 public:
  virtual ~sample_source() = default;
  virtual int length(int unit) = 0;
  // The PCM format, or null when the source has none (its file did not open).
  virtual const WAVEFORMATEX* format() = 0;
  virtual void seek(int position, int unit) = 0;
  virtual int tell(int unit) = 0;
  // Up to bytes bytes; fewer at the end, -1 on a read error.
  virtual int read(void* buffer, int bytes) = 0;
};

// One second of mono 16-bit 44.1 kHz silence that never ends.
class silent_source final : public sample_source {
 public:
  silent_source();
  int length(int unit) override { return unit == unit_samples ? 44100 : 1000; }
  const WAVEFORMATEX* format() override { return &format_; }
  void seek(int, int) override {}
  int tell(int) override { return 0; }
  int read(void* buffer, int bytes) override;

 private:
  WAVEFORMATEX format_;
};

// The byte a sample of this format holds for silence (8-bit PCM is unsigned).
inline unsigned char silence_byte(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 ? 0x80 : 0; }

}  // namespace krel
