// The end of the game: a fanfare in C major, then a proud march-like
// theme, a gentle middle and the theme once more with everything, before
// the coda leads back into the fanfare.
#include "tunes.h"

namespace sound_synth {

namespace {

const char* const a_chords = "C G Am F C G F,G C";

const char* const a_melody =
    "G4:1 C5:1 E5:1 G5:1 "
    "G5:1.5 F5:.5 D5:2 "
    "E5:1 A5:1 C6:1.5 B5:.5 "
    "A5:3 r:1 "
    "G5:1 E5:.5 G5:.5 C6:1 E6:1 "
    "D6:1.5 C6:.5 B5:1 G5:1 "
    "A5:1 C6:1 B5:1 D6:1 "
    "C6:3 r:1";

const char* const b_melody =
    "A5:1 G5:1 F5:1 A5:1 "
    "G5:1.5 B5:.5 D6:2 "
    "E5:1 G5:1 B5:1 E6:1 "
    "C6:3 r:1 "
    "F5:1 A5:1 D6:1.5 C6:.5 "
    "B5:1 D6:1 G5:2 "
    "G5:1 B5:1 A5:1 C6:1 "
    "D6:2 B5:2";

const char* const c_melody =
    "E5:2 A5:2 "
    "C6:3 A5:1 "
    "G5:2 E5:2 "
    "D5:4 "
    "E5:1 A5:1 C6:2 "
    "A5:1 C6:1 F6:2 "
    "F6:2 D6:2 "
    "D6:2 B5:2";

// Chord stabs: one call per chord tone, the tones struck together.
void stabs(song& s, int from, int to, const char* rhythm, float velocity) {
  for (char tone : {'0', '1', '2'}) {
    std::string p(rhythm);
    for (char& c : p)
      if (c == 'X') c = tone;
    s.arp(from, to, p, instrument::brass, velocity, 55, 0.25, 0.0f);
  }
}

void march(song& s, int from, int to, bool claps) {
  s.drums(from, to, "X.......X.......", instrument::kick, 0.8f);
  s.drums(from, to - 1, "....X..x....X.xx", instrument::snare, 0.6f);
  s.drums(to - 1, to, "....X.x.XxXxXXXX", instrument::snare, 0.7f);
  s.drums(from, to, "x.o.x.o.x.o.x.o.", instrument::hat, 0.8f);
  if (claps) s.drums(from, to - 1, "....X.......X...", instrument::clap, 0.6f);
  s.drums(from, from + 1, "X...............", instrument::crash, 0.8f);
}

}  // namespace

song compose_win() {
  song s(104, 48);
  s.set_chords(0, "C F/C G/C C");
  s.set_chords(4, a_chords);
  s.set_chords(12, "F G Em Am Dm G Em,Am Dm,G");
  s.set_chords(20, a_chords);
  s.set_chords(28, "Am F C G Am F Dm Gsus4,G");
  s.set_chords(36, a_chords);
  s.set_chords(44, "F G C C");

  // Fanfare: brass calls over held chords and timpani.
  s.pad(0, 48, 0.6f);
  s.melody(0, 4, "C5:.5 C5:.25 C5:.25 G5:2 r:1 A5:.5 A5:.25 A5:.25 F5:2 r:1 "
                 "B5:.5 B5:.25 B5:.25 D6:2 r:1 C6:3 r:1",
           instrument::brass, 0.9f);
  stabs(s, 0, 4, "X...........X.X.", 0.55f);
  s.drums(0, 3, "X.......X...X.x.", instrument::tom, 0.8f, 36);
  s.drums(3, 4, "X.x.X.x.xxxxXXXX", instrument::tom, 0.7f, 43);
  s.drums(0, 1, "X...............", instrument::crash, 0.9f);
  s.bass(0, 4, "R-------R-------", instrument::soft_bass, 0.8f, 36);

  // A: the theme on brass, the march underneath.
  s.melody(4, 8, a_melody, instrument::brass, 0.85f);
  stabs(s, 4, 12, "..X...X...X...X.", 0.35f);
  s.bass(4, 12, "R---F---R---F---", instrument::soft_bass, 0.85f, 36);
  march(s, 4, 12, false);

  // B: the answer on the lead, bells behind.
  s.melody(12, 8, b_melody, instrument::lead, 0.8f);
  s.arp(12, 20, "0.1.2.1.0.1.2.1.", instrument::pluck, 0.4f, 60);
  s.bass(12, 20, "R---R-F-R---R-O-", instrument::soft_bass, 0.85f, 36);
  march(s, 12, 20, true);

  // A again: the lead with bells an octave up.
  s.melody(20, 8, a_melody, instrument::lead, 0.82f);
  s.melody(20, 8, a_melody, instrument::bell, 0.35f, 12, -0.3f);
  stabs(s, 20, 28, "..X...X...X...X.", 0.35f);
  s.bass(20, 28, "R---F---R---F---", instrument::soft_bass, 0.85f, 36);
  march(s, 20, 28, true);

  // C: gentle, pads and bells, no drums but a shaker.
  s.melody(28, 8, c_melody, instrument::bell, 0.65f, 0, 0.15f);
  s.arp(28, 36, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.38f, 57);
  s.bass(28, 36, "R-------R-------", instrument::soft_bass, 0.75f, 36);
  s.drums(30, 36, "o.x.o.x.o.x.o.x.", instrument::shaker, 0.6f);
  s.drums(35, 36, "....X.x.XxXxXXXX", instrument::snare, 0.5f);
  s.add({34 * 4.0, 8.0, 0, 0.5f, instrument::riser, 0.0f});

  // A with everything: brass and lead together.
  s.melody(36, 8, a_melody, instrument::brass, 0.8f);
  s.melody(36, 8, a_melody, instrument::lead, 0.6f, 12, 0.25f);
  stabs(s, 36, 44, "X.X...X.X.X...X.", 0.35f);
  s.bass(36, 44, "R---R-F-R---R-O-", instrument::soft_bass, 0.9f, 36);
  march(s, 36, 44, true);

  // Coda: a last call, then the timpani roll into the fanfare.
  s.melody(44, 4, "A5:1 C6:1 F6:2 D6:1 B5:1 G5:2 C6:4 r:4", instrument::brass, 0.85f);
  stabs(s, 44, 47, "X.......X.......", 0.4f);
  s.bass(44, 48, "R-------R-------", instrument::soft_bass, 0.8f, 36);
  s.drums(44, 47, "X.......X.......", instrument::kick, 0.7f);
  s.drums(44, 45, "X...............", instrument::crash, 0.8f);
  s.drums(47, 48, "x.x.x.x.xxxxXXXX", instrument::tom, 0.65f, 36);
  return s;
}

}  // namespace sound_synth
