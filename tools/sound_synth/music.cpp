#include "music.h"

#include <tuple>

namespace sound_synth {

namespace {

enum class voice { pad, bass, lead, bell };

void note(track& out, double start, double length, double freq, voice v, float gain, float pan) {
  const double release = v == voice::pad ? 0.6 : v == voice::bass ? 0.08 : 0.25;
  const std::size_t first = static_cast<std::size_t>(start * sample_rate);
  const std::size_t count = static_cast<std::size_t>((length + release) * sample_rate);
  lowpass lp(v == voice::pad ? 1400 : v == voice::lead ? 3500 : 900);
  double phase = 0, phase2 = 0.25;
  for (std::size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / sample_rate;
    float s = 0;
    switch (v) {
      case voice::pad:
        // Two slightly detuned saws make the pad breathe.
        phase += freq * 0.998 / sample_rate;
        phase2 += freq * 1.002 / sample_rate;
        s = lp(0.5f * (wave_soft_saw(phase) + wave_soft_saw(phase2))) * env_ahr(t, 0.25, length - 0.25, release);
        break;
      case voice::bass:
        phase += freq / sample_rate;
        s = lp(0.7f * wave_triangle(phase) + 0.3f * wave_sine(phase * 2)) * env_ahr(t, 0.005, length * 0.8, release);
        break;
      case voice::lead: {
        double vib = 1.0 + 0.006 * std::sin(2 * pi * 5.5 * t) * std::min(1.0, t * 3);
        phase += freq * vib / sample_rate;
        s = lp(wave_soft_square(phase) * 0.6f + wave_sine(phase) * 0.4f) * env_ahr(t, 0.012, length * 0.85, release) *
            (0.8f + 0.2f * env_ad(t, 0.0, 0.15));
        break;
      }
      case voice::bell:
        phase += freq / sample_rate;
        s = (wave_sine(phase) + 0.3f * wave_sine(phase * 2.01) + 0.1f * wave_sine(phase * 3.0)) * env_ad(t, 0.002, 0.4);
        break;
    }
    out.add(first + i, s * gain, pan, true);
  }
}

void kick(track& out, double start, float gain) {
  const std::size_t first = static_cast<std::size_t>(start * sample_rate);
  double phase = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * sample_rate); ++i) {
    double t = static_cast<double>(i) / sample_rate;
    phase += (50 + 90 * std::exp(-t * 30)) / sample_rate;
    out.add(first + i, wave_sine(phase) * env_ad(t, 0.001, 0.09) * gain, 0.0f, true);
  }
}

void snare(track& out, double start, float gain, noise& n) {
  const std::size_t first = static_cast<std::size_t>(start * sample_rate);
  lowpass lp(5000);
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * sample_rate); ++i) {
    double t = static_cast<double>(i) / sample_rate;
    float s = lp(n.next()) * env_ad(t, 0.001, 0.06) + 0.4f * wave_sine(190 * t) * env_ad(t, 0.001, 0.04);
    out.add(first + i, s * gain, 0.1f, true);
  }
}

void hat(track& out, double start, float gain, noise& n) {
  const std::size_t first = static_cast<std::size_t>(start * sample_rate);
  lowpass lp(7000);
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.06 * sample_rate); ++i) {
    double t = static_cast<double>(i) / sample_rate;
    float x = n.next();
    out.add(first + i, (x - lp(x)) * env_ad(t, 0.0005, 0.015) * gain, -0.3f, true);
  }
}

}  // namespace

track render(const tune& tn) {
  const double beat = 60.0 / tn.bpm;
  const double bar = 4 * beat;
  track out(2, bar * static_cast<double>(tn.chords.size()));
  noise n(2024);
  for (std::size_t b = 0; b < tn.chords.size(); ++b) {
    const double at = bar * static_cast<double>(b);
    const auto [root, minor] = tn.chords[b];
    const int third = minor ? 3 : 4;
    // Pad: the triad above middle C's octave, spread across the stereo field.
    const int chord_notes[] = {root + 12, root + 12 + third, root + 19, root + 24};
    for (int k = 0; k < 4; ++k)
      note(out, at, bar, note_hz(chord_notes[k]), voice::pad, tn.pad_level, -0.6f + 0.4f * static_cast<float>(k));
    // Bass on the root, with the fifth as a passing note.
    if (tn.busy_bass) {
      for (int e = 0; e < 8; ++e)
        note(out, at + e * beat / 2, beat / 2, note_hz(root - 12 + (e == 6 ? 7 : 0)), voice::bass, 0.5f, 0.0f);
    } else {
      note(out, at, beat * 1.8, note_hz(root - 12), voice::bass, 0.55f, 0.0f);
      note(out, at + 2 * beat, beat * 1.8, note_hz(root - 12 + (b % 2 ? 7 : 0)), voice::bass, 0.5f, 0.0f);
    }
    if (tn.drums) {
      kick(out, at, 0.8f);
      kick(out, at + 2 * beat, 0.8f);
      if (b % 2) kick(out, at + 2.5 * beat, 0.5f);
      snare(out, at + beat, 0.35f, n);
      snare(out, at + 3 * beat, 0.35f, n);
      for (int e = 0; e < 8; ++e) hat(out, at + e * beat / 2, e % 2 ? 0.12f : 0.2f, n);
    }
  }
  for (const auto& [at, midi, beats] : tn.melody) {
    if (midi == 0) continue;
    note(out, at * beat, beats * beat, note_hz(midi), voice::lead, 0.32f, 0.15f);
    // A quiet echo a dotted eighth later, on the other side.
    note(out, at * beat + 0.75 * beat, beats * beat, note_hz(midi), voice::bell, 0.07f, -0.5f);
  }
  out.normalise(0.8f);
  return out;
}

namespace {

// Builds a melody from a list of (MIDI note, beats) that follow each other.
std::vector<std::tuple<double, int, double>> line(std::initializer_list<std::pair<int, double>> notes) {
  std::vector<std::tuple<double, int, double>> m;
  double at = 0;
  for (auto [n, len] : notes) {
    m.emplace_back(at, n, len);
    at += len;
  }
  return m;
}

}  // namespace

const std::vector<tune>& tunes() {
  static const std::vector<tune> list = {
      // Calm and wide: A minor, F, C, G, twice, the second time with a
      // gentler close.
      {"menu", 92,
       {{45, true}, {41, false}, {48, false}, {43, false}, {45, true}, {41, false}, {43, false}, {40, false}},
       line({{76, 1.5}, {74, 0.5}, {72, 1}, {69, 1}, {72, 2}, {69, 1}, {65, 1}, {67, 1.5}, {69, 0.5}, {72, 2},
             {71, 1}, {67, 1}, {74, 2}, {0, 2}, {76, 1.5}, {77, 0.5}, {76, 1}, {72, 1}, {69, 2}, {72, 1}, {77, 1},
             {76, 1.5}, {74, 0.5}, {71, 1}, {67, 1}, {68, 2}, {71, 2}}),
       false, false, 0.28f},
      // Driving play music in C: C, A minor, F, G with a busy bass.
      {"game_theme", 126,
       {{48, false}, {45, true}, {41, false}, {43, false}, {48, false}, {45, true}, {41, false}, {43, false}},
       line({{72, 0.5}, {76, 0.5}, {79, 1}, {76, 0.5}, {72, 0.5}, {69, 0.5}, {72, 0.5}, {76, 1}, {72, 1}, {69, 0.5},
             {72, 0.5}, {77, 1}, {76, 0.5}, {74, 0.5}, {72, 0.5}, {71, 0.5}, {74, 1}, {79, 1}, {71, 1},
             {72, 0.5}, {76, 0.5}, {79, 1}, {81, 0.5}, {79, 0.5}, {76, 0.5}, {72, 0.5}, {76, 1}, {81, 1},
             {77, 0.5}, {76, 0.5}, {74, 1}, {72, 0.5}, {71, 0.5}, {72, 0.5}, {74, 0.5}, {71, 2}, {67, 2}}),
       true, true, 0.18f},
      // Bright and proud for the end of the game: C, F, G, C with a rise.
      {"win_theme", 104,
       {{48, false}, {41, false}, {43, false}, {48, false}, {45, true}, {41, false}, {43, false}, {48, false}},
       line({{72, 1}, {76, 1}, {79, 2}, {77, 1}, {76, 1}, {74, 2}, {74, 1}, {76, 1}, {77, 1}, {79, 1}, {84, 4},
             {81, 1}, {79, 1}, {76, 2}, {77, 1}, {79, 1}, {81, 2}, {79, 1}, {77, 1}, {76, 1}, {74, 1}, {72, 4}}),
       true, false, 0.24f},
  };
  return list;
}

}  // namespace sound_synth
