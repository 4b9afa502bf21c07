#pragma once
// The software mixer behind one DirectSound device. Every buffer is a voice;
// the output (SDL's audio callback, or a test through render) pulls frames,
// and the mixer sums the playing voices into interleaved floats, converting
// sample format, channel count and rate (linear interpolation). One mutex
// guards every voice; the audio callback holds it only while it mixes.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "port/win32/types.h"

namespace port::dsound {

using clock_type = std::chrono::steady_clock;

struct voice {
  // Fixed at creation.
  int channels = 1;
  int bits = 16;
  DWORD bytes = 0;
  DWORD block = 2;
  DWORD frames = 0;
  DWORD base_rate = 44100;
  DWORD flags = 0;
  std::shared_ptr<std::vector<std::uint8_t>> data;  // shared with duplicates

  // Guarded by the mixer's mutex.
  DWORD frequency = 44100;
  LONG volume = 0;
  LONG pan = 0;
  bool playing = false;
  bool looping = false;
  std::uint64_t position = 0;  // frames, 32.32 fixed point, below frames << 32
  // Where the last mix of this voice began and ended (frames, unwrapped)
  // and when it ran, so the play cursor can move smoothly in between.
  bool mixed = false;
  double mix_begin = 0;
  double mix_end = 0;
  clock_type::time_point mix_time{};
};

class mixer {
 public:
  mixer(int rate, int channels) : rate_(rate), channels_(channels) {}

  int rate() const { return rate_; }
  int channels() const { return channels_; }
  std::mutex& mutex() { return mutex_; }

  void add(const std::shared_ptr<voice>& v);
  void remove(const voice* v);

  // Mixes frames into out (overwritten). Takes the lock.
  void render(float* out, DWORD frames);

  // The play and write cursors of a voice in bytes. Lock held by the caller.
  void cursors(const voice& v, DWORD* play, DWORD* write) const;

  bool manual() const { return manual_; }
  void set_manual(bool m) { manual_ = m; }  // lock held
  void start_capture(std::size_t max_frames);  // lock held
  std::vector<float> take_capture();           // lock held

 private:
  void mix_voice(voice& v, float* out, DWORD frames);

  const int rate_;
  const int channels_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<voice>> voices_;
  bool manual_ = false;
  bool capturing_ = false;
  std::size_t capture_limit_ = 0;
  std::vector<float> capture_;
};

// Linear gain of an attenuation in hundredths of a decibel; -10000 is silence.
float attenuation_gain(LONG hundredths);

}  // namespace port::dsound
