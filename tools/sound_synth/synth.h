#pragma once
// Building blocks of the sound tool: a mono or stereo float track, and the
// oscillators, envelopes and filters the effects and the music are made of.
#include <cmath>
#include <cstdint>
#include <vector>

namespace sound_synth {

constexpr int sample_rate = 44100;
constexpr double pi = 3.14159265358979323846;

// Interleaved float samples.
struct track {
  int channels = 1;
  std::vector<float> samples;

  track(int ch, double seconds) : channels(ch), samples(static_cast<std::size_t>(seconds * sample_rate) * ch, 0.0f) {}
  std::size_t frames() const { return samples.size() / channels; }
  // Adds to frame i (wrapping when circular), pan -1 left .. 1 right.
  void add(std::size_t i, float v, float pan = 0.0f, bool circular = false) {
    if (circular) i %= frames();
    if (i >= frames()) return;
    if (channels == 1) {
      samples[i] += v;
    } else {
      samples[2 * i] += v * std::sqrt(0.5f * (1.0f - pan));
      samples[2 * i + 1] += v * std::sqrt(0.5f * (1.0f + pan));
    }
  }
  void normalise(float peak);
};

// Reproducible noise.
class noise {
 public:
  explicit noise(std::uint32_t seed = 0x1234567u) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<std::int32_t>(state_)) / 2147483648.0f;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass; cutoff in Hz.
class lowpass {
 public:
  explicit lowpass(double cutoff) { set(cutoff); }
  void set(double cutoff) { a_ = static_cast<float>(1.0 - std::exp(-2.0 * pi * cutoff / sample_rate)); }
  float operator()(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// Attack, then exponential decay with the given time constant (seconds).
inline float env_ad(double t, double attack, double decay) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Attack, sustain for hold seconds, linear release.
inline float env_ahr(double t, double attack, double hold, double release) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  if (t < attack + hold) return 1.0f;
  double r = (t - attack - hold) / release;
  return r >= 1.0 ? 0.0f : static_cast<float>(1.0 - r);
}

// Band-limited-ish waves from a phase in cycles: a few harmonics only, so
// they stay soft.
inline float wave_sine(double phase) { return static_cast<float>(std::sin(2 * pi * phase)); }
inline float wave_soft_square(double phase) {
  double p = 2 * pi * phase;
  return static_cast<float>((std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5 + std::sin(7 * p) / 7) * 0.9);
}
inline float wave_soft_saw(double phase) {
  double p = 2 * pi * phase, s = 0;
  for (int k = 1; k <= 8; ++k) s += std::sin(k * p) / k;
  return static_cast<float>(s * 0.55);
}
inline float wave_triangle(double phase) {
  double f = phase - std::floor(phase);
  return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}

// Frequency of a MIDI note number.
inline double note_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace sound_synth
