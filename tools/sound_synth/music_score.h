#pragma once
// A piece of music as notes on a beat grid, and the helpers the tunes are
// written with: chords by name, melodies as note names with lengths, and
// bass, arpeggio and drum parts from sixteenth-step patterns.
#include <string>
#include <vector>

namespace sound_synth {

enum class instrument {
  pad,
  soft_bass,
  drive_bass,
  lead,
  soft_lead,
  pluck,
  bell,
  brass,
  kick,
  snare,
  brush,
  clap,
  hat,
  open_hat,
  shaker,
  crash,
  tom,
  riser,
};

struct note_event {
  double beat;    // start, from the top of the piece
  double beats;   // held for
  double pitch;   // MIDI note (drums: the tom's pitch, else unused)
  float velocity; // 0 .. 1
  instrument inst;
  float pan;      // -1 left .. 1 right
};

struct chord {
  int root = 0;  // MIDI pitch class 0 (C) .. 11 (B)
  int bass = 0;  // pitch class under it (the root unless written "/X")
  std::vector<int> intervals;  // above the root, the root's 0 first
};

// "Am9", "Fmaj7", "Esus4", "B7", "C/E", ...; throws on a name it cannot read.
chord parse_chord(const std::string& name);

class song {
 public:
  song(double bpm, int bars) : bpm_(bpm), bars_(bars) {}

  double bpm() const { return bpm_; }
  int bars() const { return bars_; }
  double seconds() const { return bars_ * 4 * 60.0 / bpm_; }
  const std::vector<note_event>& notes() const { return notes_; }

  // Chords from bar `from` on, one a bar; "Esus4,E" splits a bar in halves.
  void set_chords(int from, const std::string& bars);
  // The chord sounding at a beat.
  const chord& chord_at(double beat) const;

  void add(const note_event& n) { notes_.push_back(n); }

  // Held chords over bars [from, to), voiced near the previous chord
  // within [low, high] MIDI notes.
  void pad(int from, int to, float velocity, int low = 52, int high = 74);
  // One char a sixteenth, a bar a pattern (repeated): R root, F fifth,
  // O octave above, T third, S seventh (minor seventh when the chord has
  // none), A a semitone under the next chord's root, '-' holds the note
  // before, '.' rest. Pitches the root's between low and low + 11.
  void bass(int from, int to, const std::string& pattern, instrument inst, float velocity, int low = 33);
  // Digits pick chord tones counted up from the lowest at or above `low`
  // (0 the lowest, past the chord's tones the octave above), '-' holds, '.' rest.
  void arp(int from, int to, const std::string& pattern, instrument inst, float velocity, int low, double step = 0.25,
           float pan_swing = 0.3f);
  // Drum hits: X strong, x medium, o soft, '.' nothing; one char a
  // sixteenth, repeated over the bars.
  void drums(int from, int to, const std::string& pattern, instrument inst, float velocity, double pitch = 0.0);
  // Note names with lengths in beats, one after the other from bar `from`:
  // "E5:1.5 D5:.5 r:1 G#4:1"; r rests. Transposed by semitones. Throws
  // unless the notes fill exactly `bars` bars, which catches a slip in a tune.
  void melody(int from, int bars, const std::string& notes, instrument inst, float velocity, int transpose = 0, float pan = 0.0f);
  // A second voice under a melody: each note takes the nearest chord tone
  // at least a minor third below it.
  void harmony(int from, int bars, const std::string& notes, instrument inst, float velocity, float pan = 0.0f);

 private:
  struct chord_slot {
    double beat;
    chord c;
  };
  double bpm_;
  int bars_;
  std::vector<chord_slot> chords_;
  std::vector<note_event> notes_;
  std::vector<int> last_voicing_;
};

}  // namespace sound_synth
