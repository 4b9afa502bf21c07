/*
 * Turns short text notations into timed notes: chord names, melody strings and step patterns are
 * parsed, placed on a beat grid counted from the top of the piece, and appended to the song's note
 * list. The chord table comes first: pad, bass, arp and harmony look up the chord at a beat while
 * they run, so set_chords has to be called before them, while melody and drums do without it. Pads
 * also carry their last voicing from one call to the next, so the order of pad calls affects which
 * notes come out. Text that cannot be read is mostly reported by throwing std::runtime_error.
 */
#include "music_score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sound_synth {

namespace {

int pitch_class(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::runtime_error(std::string("not a note letter: ") + letter);
  }
}

// A letter with an optional # or b at text[i]; i moves past it.
int read_pitch_class(const std::string& text, std::size_t& i) {
  if (i >= text.size()) throw std::runtime_error("missing note in '" + text + "'");
  int pc = pitch_class(text[i++]);
  if (i < text.size() && text[i] == '#') ++pc, ++i;
  else if (i < text.size() && text[i] == 'b') --pc, ++i;
  // Wraps an accidental that leaves the octave: "Cb" gives -1 and becomes 11, "B#" gives 12 and
  // becomes 0.
  return (pc + 12) % 12;
}

// "E5" -> 76, "G#4" -> 68.
int parse_note(const std::string& name) {
  std::size_t i = 0;
  int pc = read_pitch_class(name, i);
  if (i >= name.size()) throw std::runtime_error("note without octave: " + name);
  int octave = std::atoi(name.c_str() + i);
  // MIDI counts octaves from -1, hence the + 1: for "E5", 12 * 6 + 4 = 76.
  return 12 * (octave + 1) + pc;
}

// Empty parts are dropped, so a doubled or trailing separator does not add a share to the bar.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by))
    if (!part.empty()) out.push_back(part);
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The % operator keeps the sign of a negative number, so 12 is added before a second %: -3 gives
// 9. Callers rely on this when they subtract a root or a low note from a smaller number.
int mod12(int n) { return ((n % 12) + 12) % 12; }

// Compares the contents, so a chord written again in the next bar counts as the same chord and a
// pad holds through it.
bool same(const chord& a, const chord& b) { return a.root == b.root && a.bass == b.bass && a.intervals == b.intervals; }

// A melody's notes, checked to fill exactly `bars` bars.
std::vector<note_event> parse_line(int from, int bars, const std::string& notes, instrument inst, float velocity,
                                   float pan) {
  std::vector<note_event> out;
  double beat = from * 4.0;
  for (const auto& w : words(notes)) {
    const auto colon = w.find(':');
    if (colon == std::string::npos) throw std::runtime_error("melody note without length: " + w);
    const std::string name = w.substr(0, colon);
    // atof gives 0 for text that is no number, so the check below catches both an unreadable
    // length and one that is zero or negative.
    const double len = std::atof(w.c_str() + colon + 1);
    if (len <= 0) throw std::runtime_error("melody note without length: " + w);
    if (name != "r") {
      // Notes on beats 1 and 3 of a bar get full velocity, those on 2 and 4 get 0.9 and those
      // between beats 0.8. In "E5:1.5 D5:.5 r:1 G#4:1" the notes start at 0, 1.5 and 3 and get
      // 1.0, 0.8 and 0.9.
      const float accent = std::fmod(beat, 2.0) < 1e-9 ? 1.0f : std::fmod(beat, 1.0) < 1e-9 ? 0.9f : 0.8f;
      out.push_back({beat, len, static_cast<double>(parse_note(name)), velocity * accent, inst, pan});
    }
    beat += len;
  }
  // The tolerance absorbs rounding in the summed lengths, not rounded notation: three notes of
  // 0.333 miss a beat by 0.001 and throw.
  if (std::fabs(beat - (from + bars) * 4.0) > 1e-6)
    throw std::runtime_error("melody at bar " + std::to_string(from) + " fills " + std::to_string(beat / 4.0 - from) +
                             " bars, not " + std::to_string(bars));
  return out;
}

}  // namespace

// Reads the root, cuts off a slash bass if there is one, and looks up what is left as the quality.
// "Am7/G" gives root 9, bass 7 and the intervals of "m7": 0, 3, 7, 10.
chord parse_chord(const std::string& name) {
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},           {"7", {0, 4, 7, 10}},   {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}},    {"m9", {0, 3, 7, 10, 14}},  {"maj9", {0, 4, 7, 11, 14}},
      {"sus4", {0, 5, 7}},      {"sus2", {0, 2, 7}},        {"add9", {0, 4, 7, 14}}, {"7sus4", {0, 5, 7, 10}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},       {"dim", {0, 3, 6}},
  };
  chord c;
  std::size_t i = 0;
  c.root = read_pitch_class(name, i);
  std::string rest = name.substr(i);
  c.bass = c.root;
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    std::size_t j = slash + 1;
    c.bass = read_pitch_class(rest, j);
    rest = rest.substr(0, slash);
  }
  auto q = qualities.find(rest);
  if (q == qualities.end()) throw std::runtime_error("unknown chord: " + name);
  c.intervals = q->second;
  return c;
}

void song::set_chords(int from, const std::string& bars) {
  double beat = from * 4.0;
  for (const auto& bar : words(bars)) {
    auto parts = split(bar, ',');
    // The parts share the four beats equally: "Esus4,E" in bar 4 puts chords at beats 16 and 18.
    const double each = 4.0 / static_cast<double>(parts.size());
    for (const auto& p : parts) {
      chords_.push_back({beat, parse_chord(p)});
      beat += each;
    }
  }
  // The sort has to be stable: chord_at takes the last slot at or before a beat, so a chord set
  // later for the same beat replaces the earlier one.
  std::stable_sort(chords_.begin(), chords_.end(), [](const chord_slot& a, const chord_slot& b) { return a.beat < b.beat; });
}

// A beat before the first slot gets the first chord. The reference points into chords_ and must
// not be kept across a call to set_chords.
const chord& song::chord_at(double beat) const {
  if (chords_.empty()) throw std::runtime_error("a song without chords");
  const chord_slot* found = &chords_.front();
  for (const auto& s : chords_)
    if (s.beat <= beat + 1e-9) found = &s;
  return found->c;
}

void song::pad(int from, int to, float velocity, int low, int high) {
  // No step in the loop header: the body moves beat to the end of the chord it has just held.
  // Changes are looked for every half beat.
  for (double beat = from * 4.0; beat < to * 4.0;) {
    const chord& c = chord_at(beat);
    // Held until the chord changes or the range ends.
    double end = beat + 0.5;
    while (end < to * 4.0 && same(chord_at(end), c)) end += 0.5;
    std::vector<int> tones;
    for (int n = low; n <= high; ++n)
      for (int iv : c.intervals)
        if (mod12(n - c.root - iv) == 0) tones.push_back(n);
    std::sort(tones.begin(), tones.end());
    tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
    // Each voice moves to the nearest free chord tone, so the chords glide
    // into each other instead of jumping.
    std::vector<int> voicing;
    // The first chord has no predecessor, so four voices start from made-up places four semitones
    // apart. With low = 52 these are 56, 60, 64 and 68, and a C major chord then settles on 55,
    // 60, 64 and 67.
    if (last_voicing_.empty()) {
      const int start = low + 4;
      for (int v = 0; v < 4; ++v) last_voicing_.push_back(start + 4 * v);
    }
    for (int prev : last_voicing_) {
      int best = -1;
      for (int t : tones)
        if (std::find(voicing.begin(), voicing.end(), t) == voicing.end() &&
            (best < 0 || std::abs(t - prev) < std::abs(best - prev)))
          best = t;
      if (best >= 0) voicing.push_back(best);
    }
    // Make sure the chord's colour (its third or suspension) is heard.
    const int colour = c.intervals.size() > 1 ? c.intervals[1] : 0;
    bool has_colour = false;
    for (int v : voicing) has_colour |= mod12(v - c.root) == mod12(colour);
    if (!has_colour && !voicing.empty()) {
      // Tries every pair of voice and colour tone and moves the voice with the shortest way to go.
      // No voice holds that tone yet, so the move cannot double a note.
      int best_i = 0, best_n = -1;
      for (std::size_t i = 0; i < voicing.size(); ++i)
        for (int t : tones)
          if (mod12(t - c.root) == mod12(colour) &&
              (best_n < 0 || std::abs(t - voicing[i]) < std::abs(best_n - voicing[best_i])))
            best_i = static_cast<int>(i), best_n = t;
      if (best_n >= 0) voicing[static_cast<std::size_t>(best_i)] = best_n;
    }
    // Stored before sorting, so that each entry stays the same voice when the next chord looks for
    // its nearest tones. The sorted copy serves the panning, which spreads four voices from low at
    // -0.6 to high at 0.6.
    last_voicing_ = voicing;
    std::sort(voicing.begin(), voicing.end());
    for (std::size_t v = 0; v < voicing.size(); ++v)
      add({beat, end - beat, static_cast<double>(voicing[v]), velocity, instrument::pad,
           -0.6f + 1.2f * static_cast<float>(v) / 3.0f});
    beat = end;
  }
}

void song::bass(int from, int to, const std::string& pattern, instrument inst, float velocity, int low) {
  const double step = 0.25;
  const std::size_t steps = pattern.size();
  for (int bar = from; bar < to; ++bar) {
    for (std::size_t s = 0; s < steps; ++s) {
      const char k = pattern[s];
      // A '-' was already counted into the length of the note before it.
      if (k == '.' || k == '-') continue;
      const double beat = bar * 4.0 + static_cast<double>(s) * step;
      const chord& c = chord_at(beat);
      // Lifts the bass pitch class to its first place at or above low: with low = 33, E (4) gives
      // 33 + mod12(-29) = 40.
      const int root = low + mod12(c.bass - low);
      int n = root;
      switch (k) {
        case 'R': break;
        case 'O': n = root + 12; break;
        case 'F': n = root + 7; break;
        case 'T': n = root + (std::find(c.intervals.begin(), c.intervals.end(), 3) != c.intervals.end() ? 3 : 4); break;
        case 'S': n = root + (std::find(c.intervals.begin(), c.intervals.end(), 11) != c.intervals.end() ? 11 : 10); break;
        case 'A': {
          const chord& next = chord_at(bar * 4.0 + 4.0);
          // Leads into the chord at the start of the next bar, taking its bass note and not its
          // root. If that bass is low itself, the result is low - 1.
          n = low + mod12(next.bass - low) - 1;
          break;
        }
        default: throw std::runtime_error(std::string("bad bass step: ") + k);
      }
      // Counts the step and the '-' signs after it, up to the end of the pattern: "R--." gives
      // three steps, or 0.75 beats.
      std::size_t len = 1;
      while (s + len < steps && pattern[s + len] == '-') ++len;
      add({beat, static_cast<double>(len) * step, static_cast<double>(n), velocity, inst, 0.0f});
    }
  }
}

void song::arp(int from, int to, const std::string& pattern, instrument inst, float velocity, int low, double step,
               float pan_swing) {
  const std::size_t steps = pattern.size();
  const double bar_steps = 4.0 / step;
  int count = 0;
  for (double pos = 0; pos < (to - from) * bar_steps - 1e-9; pos += 1.0) {
    // The position runs on across bar lines, so a pattern need not be a bar long: 12 steps of 0.25
    // repeat every three beats and shift against the bars.
    const std::size_t s = static_cast<std::size_t>(pos) % steps;
    const char k = pattern[s];
    if (k == '.' || k == '-') continue;
    const double beat = from * 4.0 + pos * step;
    const chord& c = chord_at(beat);
    std::vector<int> tones;
    // Collects exactly ten tones, one for each digit, and relies on the chord having intervals, as
    // every chord from parse_chord does. For Am with low = 57 they begin 57, 60, 64, 69, so '3' is
    // the upper A.
    for (int n = low; tones.size() < 10; ++n)
      for (int iv : c.intervals)
        if (mod12(n - c.root - iv) == 0) {
          tones.push_back(n);
          break;
        }
    const int idx = k - '0';
    if (idx < 0 || idx > 9) throw std::runtime_error(std::string("bad arpeggio step: ") + k);
    std::size_t len = 1;
    while (s + len < steps && pattern[s + len] == '-') ++len;
    // Counts sounded notes, not steps, so left and right still alternate across rests, starting on
    // the left.
    const float pan = (count++ % 2 ? 1.0f : -1.0f) * pan_swing;
    // The first of every beat a little stronger: it carries the pulse.
    const float accent = std::fmod(pos * step, 1.0) < 1e-9 ? 1.0f : 0.8f;
    add({beat, static_cast<double>(len) * step, static_cast<double>(tones[static_cast<std::size_t>(idx)]),
         velocity * accent, inst, pan});
  }
}

void song::drums(int from, int to, const std::string& pattern, instrument inst, float velocity, double pitch) {
  const double step = 0.25;
  const std::size_t steps = pattern.size();
  for (double pos = 0; pos < (to - from) * 16.0 - 1e-9; pos += 1.0) {
    const char k = pattern[static_cast<std::size_t>(pos) % steps];
    // Any other character is a rest here and does not throw, unlike in bass and arp.
    float v = k == 'X' ? 1.0f : k == 'x' ? 0.7f : k == 'o' ? 0.42f : 0.0f;
    if (v == 0.0f) continue;
    add({from * 4.0 + pos * step, step, pitch, velocity * v, inst, 0.0f});
  }
}

void song::melody(int from, int bars, const std::string& notes, instrument inst, float velocity, int transpose, float pan) {
  // The whole line is parsed before the first add, so a melody that throws leaves the song
  // unchanged.
  for (const note_event& n : parse_line(from, bars, notes, inst, velocity, pan)) {
    note_event t = n;
    t.pitch += transpose;
    add(t);
  }
}

void song::harmony(int from, int bars, const std::string& notes, instrument inst, float velocity, float pan) {
  for (const note_event& n : parse_line(from, bars, notes, inst, velocity, pan)) {
    const chord& c = chord_at(n.beat);
    // Starts three semitones down and steps lower until a chord tone is met: E5 (76) over C major
    // tries 73, then stops at 72. The search ends within an octave, since the chord has at least
    // one interval.
    int below = static_cast<int>(n.pitch) - 3;
    while (std::find_if(c.intervals.begin(), c.intervals.end(), [&](int iv) { return mod12(below - c.root - iv) == 0; }) ==
           c.intervals.end())
      --below;
    note_event t = n;
    t.pitch = below;
    add(t);
  }
}

}  // namespace sound_synth
