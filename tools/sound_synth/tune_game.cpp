// The music of play: driving, in E minor at 124 beats a minute, with a
// synth lead over a pumping bass and four-on-the-floor drums. Sections:
// intro, verse, chorus, break, verse, chorus, outro leading back in.
#include "tunes.h"

namespace sound_synth {

namespace {

const char* const verse_chords = "Em C G D Em C Am B7";
const char* const chorus_chords = "C D Bm Em Am D G B7";

const char* const verse_start =
    "E5:.5 G5:.5 B5:1 A5:.5 G5:.5 F#5:.5 G5:.5 "
    "E5:1.5 G5:.5 C6:1 B5:1 "
    "D6:1 B5:.5 G5:.5 D5:1 G5:1 "
    "F#5:2 A5:1 F#5:1 "
    "E5:.5 G5:.5 B5:1 A5:.5 G5:.5 B5:.5 E6:.5 "
    "E6:1.5 D6:.5 C6:1 G5:1 "
    "A5:1 C6:1 B5:.5 A5:.5 G5:.5 A5:.5 ";
const char* const verse_end_1 = "F#5:2 D#5:1 B4:1";
const char* const verse_end_2 = "B5:1 A5:1 F#5:1 D#5:1";
// The second verse answers its first half higher up.
const char* const verse_answer =
    "E6:.5 D6:.5 B5:1 G5:.5 A5:.5 B5:.5 E6:.5 "
    "E6:1.5 D6:.5 C6:1 E6:1 "
    "A5:1 C6:1 E6:.5 D6:.5 C6:.5 A5:.5 "
    "B5:2 A5:1 F#5:1";

const char* const chorus_start =
    "G5:1.5 E5:.5 G5:1 C6:1 "
    "A5:1.5 F#5:.5 A5:1 D6:1 "
    "B5:1.5 A5:.5 F#5:1 D5:1 "
    "E5:3 G5:.5 A5:.5 "
    "C6:1.5 B5:.5 A5:1 E5:1 "
    "F#5:1 A5:1 D6:1 C6:1 "
    "B5:1.5 A5:.5 G5:1 D5:1 ";
const char* const chorus_end_1 = "D#5:1 F#5:1 A5:1 B5:1";
const char* const chorus_end_2 = "F#5:2 B5:2";

const char* const break_bells =
    "E6:2 D6:1 C6:1 G5:4 "
    "A5:2 B5:1 C6:1 E6:4 "
    "E6:1 D6:1 C6:1 D6:1 "
    "F#6:2 E6:1 D6:1 "
    "E6:4 D#6:4";

const char* const four_floor = "X...X...X...X...";
const char* const backbeat = "....X.......X...";
const char* const snare_fill = "....X...X.x.XxXX";

void verse(song& s, int at, bool second_time) {
  s.set_chords(at, verse_chords);
  s.set_chords(at + 8, verse_chords);
  s.pad(at, at + 16, 0.5f);
  s.bass(at, at + 16, "R..R..R.R..R..O.", instrument::drive_bass, 0.8f, 31);
  s.drums(at, at + 16, four_floor, instrument::kick, 0.9f);
  s.drums(at, at + 15, backbeat, instrument::snare, 0.8f);
  s.drums(at + 15, at + 16, snare_fill, instrument::snare, 0.8f);
  s.drums(at, at + 16, "x.x.x.x.x.x.x.x.", instrument::hat, 0.9f);
  s.drums(at, at + 16, "..o...o...o...o.", instrument::shaker, 0.8f);
  // The turn of each eight-bar phrase gets a pickup and the next a cymbal.
  s.drums(at + 7, at + 8, ".............xoX", instrument::snare, 0.6f);
  s.drums(at + 8, at + 9, "X...............", instrument::crash, 0.55f);
  s.drums(at, at + 1, "X...............", instrument::crash, 0.6f);
  s.melody(at, 8, std::string(verse_start) + verse_end_1, instrument::lead, 0.75f);
  if (second_time) {
    // The first four bars as before, then the answer, with bells above.
    const std::string start(verse_start);
    const std::string second = start.substr(0, start.find("E5:.5 G5:.5 B5:1 A5:.5 G5:.5 B5:.5")) + verse_answer;
    s.melody(at + 8, 8, second, instrument::lead, 0.8f);
    s.melody(at + 8, 8, second, instrument::bell, 0.26f, 12, -0.3f);
    s.arp(at, at + 16, "0-1-2-1-3-2-1-2-", instrument::pluck, 0.42f, 64, 0.25, 0.45f);
  } else {
    s.melody(at + 8, 8, std::string(verse_start) + verse_end_2, instrument::lead, 0.78f);
    s.arp(at, at + 16, "0.1.2.1.0.1.2.1.", instrument::pluck, 0.4f, 64);
  }
}

void chorus(song& s, int at, bool last) {
  s.set_chords(at, chorus_chords);
  s.set_chords(at + 8, chorus_chords);
  s.pad(at, at + 16, 0.7f);
  s.bass(at, at + 16, "R.O.R.O.R.O.R.O.", instrument::drive_bass, 0.85f, 31);
  s.drums(at, at + 16, four_floor, instrument::kick, 0.95f);
  s.drums(at, at + 15, backbeat, instrument::snare, 0.75f);
  s.drums(at, at + 15, backbeat, instrument::clap, 0.7f);
  s.drums(at + 15, at + 16, snare_fill, instrument::snare, 0.85f);
  s.drums(at + 15, at + 16, "........X.X.x.x.", instrument::tom, 0.7f, 45);
  s.drums(at, at + 16, "xoxoxoxoxoxoxoxo", instrument::hat, 0.9f);
  s.drums(at, at + 16, "..x...x...x...x.", instrument::open_hat, 0.8f);
  s.drums(at + 7, at + 8, "............x.xX", instrument::tom, 0.55f, 52);
  s.drums(at, at + 1, "X...............", instrument::crash, 0.9f);
  s.drums(at + 8, at + 9, "X...............", instrument::crash, 0.7f);
  s.arp(at, at + 16, "0123012301230123", instrument::pluck, 0.34f, 64);
  s.melody(at, 8, std::string(chorus_start) + chorus_end_1, instrument::lead, 0.85f);
  s.melody(at + 8, 8, std::string(chorus_start) + (last ? chorus_end_1 : chorus_end_2), instrument::lead, 0.85f);
  if (last) {
    // The last chorus in two voices, bells an octave above the second half.
    s.harmony(at, 8, std::string(chorus_start) + chorus_end_1, instrument::lead, 0.5f, -0.35f);
    s.harmony(at + 8, 8, std::string(chorus_start) + chorus_end_1, instrument::lead, 0.5f, -0.35f);
    s.melody(at + 8, 8, std::string(chorus_start) + chorus_end_1, instrument::bell, 0.3f, 12, 0.3f);
  }
}

}  // namespace

song compose_game() {
  song s(124, 80);
  // Intro: drums and bass alone, the bass opening up bar by bar.
  s.set_chords(0, "Em Em C D");
  s.drums(0, 4, four_floor, instrument::kick, 0.9f);
  s.drums(0, 4, "x.x.x.x.x.x.x.x.", instrument::hat, 0.8f);
  s.drums(2, 3, backbeat, instrument::snare, 0.7f);
  s.drums(3, 4, snare_fill, instrument::snare, 0.75f);
  for (int bar = 0; bar < 4; ++bar)
    s.bass(bar, bar + 1, "R..R..R.R..R..O.", instrument::drive_bass, 0.45f + 0.12f * static_cast<float>(bar), 31);
  s.pad(2, 4, 0.35f);

  verse(s, 4, false);
  chorus(s, 20, false);

  // Break: bells over an arpeggio, the drums thinned out, then a riser and
  // a snare roll build back into the verse.
  s.set_chords(36, "C C Am Am C D B7sus4 B7");
  s.pad(36, 44, 0.75f);
  s.bass(36, 42, "R---------------", instrument::drive_bass, 0.5f, 31);
  s.bass(42, 44, "R.R.R.R.R.R.RRRR", instrument::drive_bass, 0.7f, 31);
  s.arp(36, 44, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.45f, 67, 0.25, 0.5f);
  s.melody(36, 8, break_bells, instrument::bell, 0.6f, 0, 0.15f);
  s.drums(36, 40, "X...............", instrument::kick, 0.8f);
  s.drums(36, 44, "..x...x...x...x.", instrument::hat, 0.7f);
  s.drums(40, 44, four_floor, instrument::kick, 0.85f);
  s.drums(42, 43, "x.x.x.x.x.x.x.x.", instrument::snare, 0.5f);
  s.drums(43, 44, "xxxxxxxxXXXXXXXX", instrument::snare, 0.6f);
  s.add({40 * 4.0, 16.0, 0, 0.7f, instrument::riser, 0.0f});

  verse(s, 44, true);
  chorus(s, 60, true);

  // Outro: the intro's groove over the verse's turn, back to the top.
  s.set_chords(76, "Em C Am B7");
  s.pad(76, 80, 0.4f);
  s.bass(76, 80, "R..R..R.R..R..O.", instrument::drive_bass, 0.7f, 31);
  s.drums(76, 80, four_floor, instrument::kick, 0.9f);
  s.drums(76, 79, backbeat, instrument::snare, 0.7f);
  s.drums(79, 80, snare_fill, instrument::snare, 0.75f);
  s.drums(76, 80, "x.x.x.x.x.x.x.x.", instrument::hat, 0.85f);
  s.arp(76, 80, "0.1.2.1.0.1.2.1.", instrument::pluck, 0.35f, 64);
  return s;
}

}  // namespace sound_synth
