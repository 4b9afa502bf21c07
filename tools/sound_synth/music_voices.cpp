/*
 * Renders a single note into its own buffer of mono samples. render_voice turns pitch into hertz
 * and beats into seconds, then hands over to the function for the instrument. The pitched voices
 * run oscillators through a moving filter and an envelope, or build the wave from sines, while the
 * drums are mostly noise and swept sines of fixed length. Buffers generally outlast the held time
 * so that a release or ring can die away. Generators, filters and envelopes are local to a call
 * and advance sample by sample, so nothing carries over between notes. Panning is not applied
 * here, and the levels in mix_of are only handed out.
 */
#include "music_voices.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace sound_synth {

namespace {

// A negative time is raised to zero first, because converting a negative double to an unsigned
// type is undefined.
std::size_t frames_of(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * sample_rate); }

// exp(-t / seconds) one sample at a time, without a call per sample.
class decay {
 public:
  // After `seconds` the value is down to 1/e, about 0.37, not to silence.
  explicit decay(double seconds) : factor_(std::exp(-1.0 / (seconds * sample_rate))) {}
  // Returns the value before it falls, so the first call gives exactly 1. It must be called once
  // per sample: the object knows time only by its calls.
  double next() {
    double v = value_;
    value_ *= factor_;
    return v;
  }

 private:
  double factor_;
  double value_ = 1.0;
};

// A smooth rise over `attack`, held, then an exponential fall over
// `release` after `length` (reaching -60 dB at its end).
class note_envelope {
 public:
  // An attack of at least one sample keeps the division in next() away from zero. exp(-6.9) is
  // about 0.001, or -60 dB, so the release is divided by 6.9 to get the time constant: 1.6 s
  // becomes about 0.23 s.
  note_envelope(double attack, double length, double release)
      : attack_(std::max(1.0, attack * sample_rate)), length_(length * sample_rate), fall_(release / 6.9) {}
  float next() {
    double x = i_ < attack_ ? i_ / attack_ : 1.0;
    // The smoothstep curve is flat at both ends, so the level neither starts nor stops rising with
    // a corner.
    double v = x * x * (3.0 - 2.0 * x);
    // The fall multiplies the rise instead of replacing it, so a note shorter than its attack is
    // released from the level it has reached, without a jump.
    if (i_ > length_) v *= fall_.next();
    i_ += 1.0;
    return static_cast<float>(v);
  }

 private:
  // Both are in samples, like i_.
  double attack_, length_;
  decay fall_;
  double i_ = 0.0;
};

// Frequency ratio for an interval in cents, 1200 to the octave: cents(-9) is about 0.9948 and
// takes 440 Hz to 437.7 Hz.
double cents(double c) { return std::pow(2.0, c / 1200.0); }

// The last few milliseconds fade to nothing, so no note ends on a step.
void fade_tail(std::vector<float>& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), 220);
  // i counts back from the end, so the last sample becomes exactly 0. A shorter buffer fades over
  // its whole length, and an empty one never reaches the division.
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

std::vector<float> pad(double f, double len, double start, float vel) {
  const double release = 1.6;
  std::vector<float> s(frames_of(len + release));
  // The buffer runs past the held length by the release, so the envelope can reach -60 dB before
  // the samples end.
  oscillator o[3] = {oscillator(0.1), oscillator(0.43), oscillator(0.77)};
  // Slightly unequal detuning to either side makes the three saws beat slowly against each other.
  // The differing start phases keep them from lining up at the first sample.
  const double det[3] = {cents(-9), 1.0, cents(8)};
  svf lp;
  note_envelope env(0.7, len, release);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    if (i % 32 == 0) {
      // A slow sweep tied to the piece's clock, so all pad voices breathe together.
      double lfo = 0.5 + 0.5 * std::sin(2 * pi * 0.09 * (start + t));
      // The cutoff rises with the pitch, so high notes are not dulled: at 440 Hz it moves between
      // 1980 and 3480. One sweep takes about 11 seconds.
      lp.set(1100 + 1500 * lfo + 2.0 * f, 0.12);
    }
    float x = 0;
    for (int k = 0; k < 3; ++k) x += o[k].saw(f * det[k]);
    s[i] = lp.low(x * 0.33f) * env.next() * vel;
  }
  return s;
}

std::vector<float> soft_bass(double f, double len, float vel) {
  const double release = 0.25;
  std::vector<float> s(frames_of(len + release));
  oscillator o;
  note_envelope env(0.008, len, release);
  decay settle(0.15);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double ph = o.phase();
    // Called only to move the phase on; its result is dropped because the wave is built from the
    // phase read just before.
    o.sine(f);
    // The second and third harmonics from the first's sine and cosine.
    const double sn = std::sin(2 * pi * ph), cs = std::cos(2 * pi * ph);
    // Uses sin 2x = 2 sin x cos x and sin 3x = sin x (3 - 4 sin² x). At a quarter turn the sine is
    // 1 and the cosine 0, which leaves 1 + 0 - 0.18 = 0.82.
    float x = static_cast<float>(sn + 0.45 * 2 * sn * cs + 0.18 * sn * (3 - 4 * sn * sn));
    // The level starts at 1 and settles to 0.75, which gives the note a soft front.
    float body = 0.75f + 0.25f * static_cast<float>(settle.next());
    s[i] = x * 0.6f * body * env.next() * vel;
  }
  return s;
}

std::vector<float> drive_bass(double f, double len, float vel) {
  const double release = 0.05;
  std::vector<float> s(frames_of(len + release));
  oscillator saw, body;
  svf lp;
  // The release starts at nine tenths of the length, so repeated notes stay apart. A 0.25 s note
  // is let go at 0.225 s and is down 60 dB by 0.275 s, inside its 0.3 s buffer.
  note_envelope env(0.002, len * 0.9, release);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // Velocity opens the filter as well as scaling the output, so harder notes are brighter: at
    // 0.8 the cutoff starts at 1920 and falls towards 160.
    if (i % 16 == 0) lp.set(160 + 2200 * vel * std::exp(-t / 0.085), 0.35);
    float x = saw.saw(f) * 0.7f + body.sine(f) * 0.6f;
    s[i] = lp.low(x) * env.next() * vel;
  }
  return s;
}

std::vector<float> lead(double f, double len, float vel) {
  const double release = 0.14;
  std::vector<float> s(frames_of(len + release));
  oscillator a(0.0), b(0.31), c(0.62);
  svf lp;
  note_envelope env(0.006, len * 0.92, release);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // Vibrato waits 0.25 s and reaches full depth at 0.65 s, so short notes stay straight. The
    // full depth of 0.55 percent is about 9.5 cents either way.
    const double depth = 0.0055 * std::clamp((t - 0.25) / 0.4, 0.0, 1.0);
    const double hz = f * (1.0 + depth * std::sin(2 * pi * 5.3 * t));
    if (i % 16 == 0) lp.set(1500 + 2800 * std::exp(-t / 0.22) + f, 0.18);
    float x = a.saw(hz * cents(-6)) + b.saw(hz * cents(6)) + 0.5f * c.pulse(hz, 0.35);
    s[i] = lp.low(x * 0.4f) * env.next() * vel;
  }
  return s;
}

std::vector<float> soft_lead(double f, double len, float vel) {
  const double release = 0.35;
  std::vector<float> s(frames_of(len + release));
  oscillator a, b;
  svf lp(4200, 0.05);
  // Seeded from the frequency, since this voice is given no seed: notes of the same pitch start
  // from the same one.
  noise breath(static_cast<std::uint32_t>(f * 100));
  svf breath_band(f * 2, 0.6);
  note_envelope env(0.045, len * 0.95, release);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    const double depth = 0.005 * std::clamp((t - 0.3) / 0.5, 0.0, 1.0);
    const double hz = f * (1.0 + depth * std::sin(2 * pi * 4.8 * t));
    float x = a.triangle(hz) + 0.3f * b.sine(hz * 2) + 0.12f * breath_band.band(breath.next());
    s[i] = lp.low(x * 0.6f) * env.next() * vel;
  }
  return s;
}

std::vector<float> pluck(double f, double len, float vel) {
  // Holding longer than 0.6 s adds nothing: a 2 s note still gets a buffer of 1.05 s. The ring is
  // then at about 4 percent, and fade_tail takes it to zero.
  const double total = std::min(len, 0.6) + 0.45;
  std::vector<float> s(frames_of(total));
  oscillator a, b(0.5);
  svf lp;
  note_envelope env(0.0015, len, 0.25);
  decay ring(0.32);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    if (i % 16 == 0) lp.set(400 + f + 4200 * vel * std::exp(-t / 0.06), 0.22);
    float x = a.saw(f) + 0.5f * b.pulse(f * cents(4), 0.25);
    float amp = static_cast<float>(ring.next());
    s[i] = lp.low(x * 0.45f) * amp * env.next() * vel;
  }
  fade_tail(s);
  return s;
}

std::vector<float> bell(double f, double len, float vel) {
  const double total = len + 1.6;
  std::vector<float> s(frames_of(total));
  double pc = 0, pm = 0;
  // High notes get less modulation, so no sideband folds back past Nyquist.
  const double brightness = std::clamp(1400.0 / f, 0.15, 1.0);
  decay index_fall(0.45), ring(1.1), damp(0.45);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The modulation index falls from 1.85 to 0.25 times the brightness, so the strike is bright
    // and the ring nearly pure. The modulator runs at 3.5 times the pitch, which puts overtones
    // between the harmonics.
    const double index = (1.6 * index_fall.next() + 0.25) * brightness;
    pm += 3.5 * f / sample_rate;
    pc += f / sample_rate;
    double m = index * std::sin(2 * pi * pm);
    double x = std::sin(2 * pi * pc + m) + 0.25 * std::sin(4 * pi * pc);
    double amp = ring.next();
    // damp is first advanced after the held time, so it starts from 1 there and the level does not
    // jump.
    if (t > len) amp *= damp.next();
    s[i] = static_cast<float>(x * amp * std::min(1.0, t / 0.002) * 0.5) * vel;
  }
  fade_tail(s);
  return s;
}

std::vector<float> brass(double f, double len, float vel) {
  const double release = 0.22;
  std::vector<float> s(frames_of(len + release));
  oscillator o[3] = {oscillator(0.0), oscillator(0.37), oscillator(0.71)};
  const double det[3] = {cents(-11), 1.0, cents(10)};
  svf lp;
  note_envelope env(0.03, len * 0.95, release);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    if (i % 16 == 0) {
      double swell = 1.0 - std::exp(-t / 0.06);
      // The filter opens with a 60 ms time constant, then eases back to 78 percent of the sweep.
      // At 440 Hz and full velocity the cutoff starts at 802 and settles near 2830.
      lp.set(450 + f * 0.8 + 2600 * swell * (0.75 + 0.25 * vel) * (0.78 + 0.22 * std::exp(-t / 0.35)), 0.1);
    }
    const double depth = 0.004 * std::clamp((t - 0.35) / 0.4, 0.0, 1.0);
    const double hz = f * (1.0 + depth * std::sin(2 * pi * 5.0 * t));
    float x = 0;
    for (int k = 0; k < 3; ++k) x += o[k].saw(hz * det[k]);
    s[i] = lp.low(x * 0.33f) * env.next() * vel;
  }
  return s;
}

std::vector<float> kick(float vel, std::uint32_t seed) {
  std::vector<float> s(frames_of(0.45));
  double ph = 0;
  noise n(seed);
  svf click(3500, 0.0);
  decay sweep(0.03), ring(0.17), snap(0.003);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The phase is summed step by step because the frequency changes; multiplying the current
    // frequency by t would bend the pitch wrongly. It drops from 172 Hz towards 52 Hz and passes
    // 96 Hz after 30 ms.
    ph += (52 + 120 * sweep.next()) / sample_rate;
    double body = std::sin(2 * pi * ph) * ring.next() * std::min(1.0, t / 0.0008);
    double c = click.high(n.next()) * snap.next();
    // tanh rounds off the body's peaks and keeps it below 1; the click is added after it and stays
    // unshaped.
    s[i] = static_cast<float>(std::tanh(1.3 * body) + 0.25 * c) * vel;
  }
  fade_tail(s);
  return s;
}

// Noise shaped by a high and a low cut and an envelope.
std::vector<float> shaped_noise(double seconds, double high_pass, double low_pass, double attack, double decay_time,
                                std::uint32_t seed, float vel) {
  std::vector<float> s(frames_of(seconds));
  noise n(seed);
  // Two high cuts of the low end in series make a steeper slope than one.
  svf hp(high_pass, 0.05), hp2(high_pass, 0.05), lp(low_pass, 0.05);
  decay fall(decay_time);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The fall already runs during the attack, so a slow attack peaks below 1: with 0.012 s and
    // 0.04 s the top is about 0.74.
    double env = (t < attack ? t / attack : 1.0) * fall.next();
    s[i] = lp.low(hp2.high(hp.high(n.next()))) * static_cast<float>(env) * vel;
  }
  fade_tail(s);
  return s;
}

std::vector<float> snare(float vel, std::uint32_t seed) {
  std::vector<float> s = shaped_noise(0.38, 900, 9000, 0.0008, 0.11, seed, vel * 0.9f);
  oscillator tone;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // Added after shaped_noise has faded its tail, so the tone has to die by itself: at 0.38 s it
    // is down to about 0.001. Its pitch drops from 227.5 Hz towards 182 Hz.
    s[i] += tone.sine(182 * (1 + 0.25 * std::exp(-t / 0.02))) * static_cast<float>(std::exp(-t / 0.055)) * 0.55f * vel;
  }
  return s;
}

std::vector<float> clap(float vel, std::uint32_t seed) {
  std::vector<float> s(frames_of(0.4));
  noise n(seed);
  svf band(1300, 0.35);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    double env = 0;
    // Three short bursts 10.5 ms apart, at 0, 10.5 and 21 ms, imitate several hands that do not
    // quite meet.
    for (int k = 0; k < 3; ++k) {
      double tk = t - 0.0105 * k;
      if (tk >= 0) env += std::exp(-tk / 0.0045) * std::min(1.0, tk / 0.0004);
    }
    // The longer tail grows from 21 ms and decays from 30 ms. Both branches give 0.7 at 30 ms, so
    // they join without a step.
    if (t > 0.03) env += 0.7 * std::exp(-(t - 0.03) / 0.13);
    else if (t > 0.021) env += 0.7 * (t - 0.021) / 0.009;
    s[i] = band.band(n.next()) * static_cast<float>(env) * 1.6f * vel;
  }
  fade_tail(s);
  return s;
}

std::vector<float> tom(double f, float vel, std::uint32_t seed) {
  std::vector<float> s(frames_of(0.8));
  double ph = 0;
  noise n(seed);
  svf lp(1500, 0.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The drum starts at 1.45 times its pitch and drops to it with a 50 ms time constant, summed
    // as a phase for the same reason as in kick.
    ph += f * (1 + 0.45 * std::exp(-t / 0.05)) / sample_rate;
    double body = std::sin(2 * pi * ph) * std::exp(-t / 0.3) * std::min(1.0, t / 0.001);
    double thump = lp.low(n.next()) * std::exp(-t / 0.012);
    s[i] = static_cast<float>(body * 0.9 + thump * 0.5) * vel;
  }
  fade_tail(s);
  return s;
}

std::vector<float> riser(double len, float vel, std::uint32_t seed) {
  std::vector<float> s(frames_of(len));
  noise n(seed);
  svf band;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double k = static_cast<double>(i) / static_cast<double>(s.size());
    // The exponent makes the sweep even in octaves: 350 at the start, about 1715 halfway and
    // towards 8400 at the end.
    if (i % 16 == 0) band.set(350 * std::pow(24.0, k), 0.45);
    // Loudness grows with the square of the position and peaks just before the tail fade, so the
    // note should end on the beat it leads to.
    s[i] = band.band(n.next()) * static_cast<float>(k * k) * vel;
  }
  fade_tail(s);
  return s;
}

}  // namespace

const voice_mix& mix_of(instrument inst) {
  // Rows are picked by the enum's number, so they must stay in the order of `instrument`; a new
  // instrument needs its row at the same place.
  static const voice_mix table[] = {
      {0.22f, 0.55f, 0.0f},   // pad
      {0.36f, 0.04f, 0.0f},   // soft_bass
      {1.00f, 0.03f, 0.0f},   // drive_bass
      {0.60f, 0.22f, 0.22f},  // lead
      {0.75f, 0.35f, 0.18f},  // soft_lead
      {0.70f, 0.28f, 0.16f},  // pluck
      {0.45f, 0.45f, 0.12f},  // bell
      {0.50f, 0.30f, 0.05f},  // brass
      {0.65f, 0.02f, 0.0f},   // kick
      {0.34f, 0.16f, 0.0f},   // snare
      {0.30f, 0.20f, 0.0f},   // brush
      {0.32f, 0.20f, 0.0f},   // clap
      {0.20f, 0.04f, 0.0f},   // hat
      {0.14f, 0.08f, 0.0f},   // open_hat
      {0.20f, 0.08f, 0.0f},   // shaker
      {0.20f, 0.25f, 0.0f},   // crash
      {0.40f, 0.18f, 0.0f},   // tom
      {0.16f, 0.35f, 0.0f},   // riser
  };
  return table[static_cast<int>(inst)];
}

// The held length is in seconds: 1.5 beats at 0.5 s per beat make 0.75 s. Among the unpitched
// sounds only the riser uses it; the drums have lengths of their own. The start time matters only
// to the pad's sweep.
std::vector<float> render_voice(const note_event& n, double seconds_per_beat, std::uint32_t seed) {
  const double f = note_hz(n.pitch);
  const double len = n.beats * seconds_per_beat;
  const double start = n.beat * seconds_per_beat;
  const float v = n.velocity;
  switch (n.inst) {
    case instrument::pad: return pad(f, len, start, v);
    case instrument::soft_bass: return soft_bass(f, len, v);
    case instrument::drive_bass: return drive_bass(f, len, v);
    case instrument::lead: return lead(f, len, v);
    case instrument::soft_lead: return soft_lead(f, len, v);
    case instrument::pluck: return pluck(f, len, v);
    case instrument::bell: return bell(f, len, v);
    case instrument::brass: return brass(f, len, v);
    case instrument::kick: return kick(v, seed);
    case instrument::snare: return snare(v, seed);
    // Brush, hats, shaker and crash are the same filtered noise and differ in length, band, attack
    // and decay.
    case instrument::brush: return shaped_noise(0.3, 700, 5500, 0.006, 0.085, seed, v);
    case instrument::clap: return clap(v, seed);
    case instrument::hat: return shaped_noise(0.14, 7500, 16000, 0.0005, 0.028, seed, v);
    case instrument::open_hat: return shaped_noise(0.7, 6500, 15000, 0.001, 0.2, seed, v);
    case instrument::shaker: return shaped_noise(0.14, 5200, 12000, 0.012, 0.04, seed, v);
    case instrument::crash: return shaped_noise(3.0, 3200, 14000, 0.001, 0.95, seed, v);
    case instrument::tom: return tom(note_hz(n.pitch), v, seed);
    case instrument::riser: return riser(len, v, seed);
  }
  // Reached only by a value outside the enum, which gives an empty buffer.
  return {};
}

}  // namespace sound_synth
