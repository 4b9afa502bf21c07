#pragma once
// Oscillators and filters with state, for voices that run sample by sample:
// alias-reduced saw and pulse, a state-variable filter whose cutoff may
// move every sample, and a one-pole high-pass for DC.
#include <algorithm>
#include <cmath>

#include "synth.h"

namespace sound_synth {

// Smooths the jump of a naive saw or pulse over one sample either side.
inline double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class oscillator {
 public:
  explicit oscillator(double phase = 0.0) : phase_(phase) {}
  // One sample of a saw at hz, then the phase moves on.
  float saw(double hz) {
    const double dt = hz / sample_rate;
    double v = 2.0 * phase_ - 1.0 - poly_blep(phase_, dt);
    advance(dt);
    return static_cast<float>(v);
  }
  // A pulse with the given duty (0.5: square).
  float pulse(double hz, double duty = 0.5) {
    const double dt = hz / sample_rate;
    double v = phase_ < duty ? 1.0 : -1.0;
    v += poly_blep(phase_, dt);
    double shifted = phase_ + (1.0 - duty);
    shifted -= std::floor(shifted);
    v -= poly_blep(shifted, dt);
    advance(dt);
    return static_cast<float>(v);
  }
  float sine(double hz) {
    float v = static_cast<float>(std::sin(2 * pi * phase_));
    advance(hz / sample_rate);
    return v;
  }
  float triangle(double hz) {
    float v = wave_triangle(phase_ + 0.25);
    advance(hz / sample_rate);
    return v;
  }
  double phase() const { return phase_; }

 private:
  void advance(double dt) {
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  }
  double phase_;
};

// Two-pole state-variable filter (trapezoidal form, stable under fast
// cutoff changes). resonance 0 is flat, towards 1 it rings. set() is the
// costly part: voices that sweep call it every few samples.
class svf {
 public:
  struct out {
    float low, band, high;
  };
  svf() = default;
  svf(double cutoff, double resonance) { set(cutoff, resonance); }
  void set(double cutoff, double resonance = 0.0) {
    cutoff = std::clamp(cutoff, 20.0, sample_rate * 0.45);
    g_ = std::tan(pi * cutoff / sample_rate);
    k_ = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  }
  out run(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + g_ * a1_ * v3;
    const double v2 = ic2_ + g_ * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
  }
  float low(float x) { return run(x).low; }
  float band(float x) { return run(x).band; }
  float high(float x) { return run(x).high; }

 private:
  double g_ = 0.1, k_ = 2.0, a1_ = 1.0 / (1.0 + 0.1 * 2.1);
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Removes DC and rumble below about cutoff Hz.
class dc_blocker {
 public:
  explicit dc_blocker(double cutoff = 20.0) : r_(std::exp(-2.0 * pi * cutoff / sample_rate)) {}
  float operator()(float x) {
    double y = x - x1_ + r_ * y1_;
    x1_ = x;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double r_;
  double x1_ = 0.0, y1_ = 0.0;
};

}  // namespace sound_synth
