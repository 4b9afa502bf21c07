// The menu's music: calm pads, a harp-like arpeggio and a soft flute
// melody in A minor, about two minutes before it comes round again.
// Sections: intro, A, B, A (bells), bridge, A, outro leading back in.
#include "tunes.h"

namespace sound_synth {

namespace {

const char* const a_chords = "Am9 Fmaj7 C G Am9 Fmaj7 Dm7 Esus4,E";

const char* const a_melody =
    "A4:1.5 B4:.5 C5:1 E5:1 "
    "A5:2 G5:1 E5:1 "
    "G5:1.5 E5:.5 D5:1 C5:1 "
    "D5:3 r:1 "
    "A4:1.5 B4:.5 C5:1 E5:1 "
    "A5:1.5 B5:.5 C6:1 A5:1 "
    "G5:1 F5:1 E5:1 D5:1 "
    "B4:1 E5:1 G#4:2";

// Under the bells of the second A: long notes a third or so below.
const char* const a_counter =
    "C5:4 C5:4 E5:2 G4:2 B4:4 "
    "C5:4 A4:4 A4:2 F4:2 B4:2 G#4:2";

const char* const b_melody =
    "C5:1 F5:1 A5:1.5 G5:.5 "
    "G5:2 D5:1 B4:1 "
    "E5:1 G5:1 B5:1.5 A5:.5 "
    "A5:3 r:1 "
    "F5:1 A5:1 C6:1.5 A5:.5 "
    "B5:1.5 A5:.5 G5:1 D5:1 "
    "E5:1.5 G5:.5 B5:1 C6:1 "
    "B5:2 G#5:1 D5:1";

const char* const bridge_melody =
    "A5:4 "
    "B5:2 D6:2 "
    "C6:4 "
    "B5:2 A5:2 "
    "A5:2 F5:2 "
    "G5:2 B5:2 "
    "C6:3 A5:1 "
    "C6:2 B5:2";

}  // namespace

song compose_menu() {
  song s(95, 48);
  s.set_chords(0, "Am9 Fmaj7 Am9 Fmaj7");
  s.set_chords(4, a_chords);
  s.set_chords(12, "Fmaj7 G Em7 Am9 Dm7 G Cmaj7 E7");
  s.set_chords(20, a_chords);
  s.set_chords(28, "Fmaj7 G Am9 Am9 Dm7 Em7 Fmaj7 Gsus4,G");
  s.set_chords(36, a_chords);
  s.set_chords(44, "Am9 Fmaj7 Dm7 Esus4,E");

  s.pad(0, 48, 0.85f);

  // Bass: held in the intro, gently moving in the body.
  s.bass(2, 4, "R---------------", instrument::soft_bass, 0.7f, 36);
  s.bass(4, 12, "R-------R---F---", instrument::soft_bass, 0.8f, 36);
  s.bass(12, 20, "R-----R-R---F-O-", instrument::soft_bass, 0.8f, 36);
  s.bass(20, 28, "R-------R---F---", instrument::soft_bass, 0.8f, 36);
  s.bass(28, 36, "R---------------", instrument::soft_bass, 0.7f, 36);
  s.bass(36, 44, "R-----R-R---F-O-", instrument::soft_bass, 0.85f, 36);
  s.bass(44, 48, "R-------R-------", instrument::soft_bass, 0.75f, 36);

  // The arpeggio fades in, thickens in the second A and thins in the bridge.
  s.arp(0, 1, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.3f, 57);
  s.arp(1, 2, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.38f, 57);
  s.arp(2, 4, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.46f, 57);
  s.arp(4, 12, "0.2.1.3.2.4.3.5.", instrument::pluck, 0.5f, 62);
  s.arp(12, 20, "0.1.2.3.4.5.4.3.", instrument::pluck, 0.5f, 62);
  s.arp(20, 28, "0123432101234321", instrument::pluck, 0.38f, 57);
  s.arp(28, 36, "0...2...4...2...", instrument::pluck, 0.5f, 60);
  s.arp(36, 44, "0.2.1.3.2.4.3.5.", instrument::pluck, 0.5f, 62);
  s.arp(44, 48, "0.1.2.3.4.3.2.1.", instrument::pluck, 0.42f, 57);

  s.melody(4, 8, a_melody, instrument::soft_lead, 0.75f, 0, 0.1f);
  s.melody(12, 8, b_melody, instrument::soft_lead, 0.75f, 0, 0.1f);
  s.melody(20, 8, a_melody, instrument::bell, 0.7f, 0, 0.2f);
  s.melody(20, 8, a_counter, instrument::soft_lead, 0.5f, 0, -0.2f);
  s.melody(28, 8, bridge_melody, instrument::soft_lead, 0.7f, -12, 0.0f);
  s.melody(36, 8, a_melody, instrument::soft_lead, 0.78f, 0, 0.1f);
  s.melody(36, 8, a_melody, instrument::bell, 0.3f, 12, -0.25f);
  s.melody(44, 4, "E5:2 A5:2 C6:4 A5:2 F5:2 E5:2 G#5:2", instrument::bell, 0.55f, 0, 0.2f);

  // Light percussion: a shaker, then a soft kick and brushes from B on.
  s.drums(2, 4, "o.o.o.o.o.o.o.o.", instrument::shaker, 0.5f);
  s.drums(4, 28, "o.x.o.x.o.x.o.x.", instrument::shaker, 0.9f);
  s.drums(4, 12, "........x.......", instrument::brush, 0.5f);
  s.drums(12, 28, "X.........x.....", instrument::kick, 0.45f);
  s.drums(12, 28, "....X.......X...", instrument::brush, 0.6f);
  s.drums(32, 36, "o.x.o.x.o.x.o.x.", instrument::shaker, 0.6f);
  s.drums(36, 44, "X.........x.....", instrument::kick, 0.5f);
  s.drums(36, 44, "....X.......X..o", instrument::brush, 0.65f);
  s.drums(36, 44, "o.x.o.x.o.x.o.x.", instrument::shaker, 0.95f);
  s.drums(36, 44, "..o...o...o...o.", instrument::hat, 0.5f);
  s.drums(44, 46, "X...............", instrument::kick, 0.4f);
  s.drums(44, 48, "o.o.o.o.o.o.o.o.", instrument::shaker, 0.55f);
  s.drums(12, 13, "X...............", instrument::crash, 0.3f);
  s.drums(36, 37, "X...............", instrument::crash, 0.35f);
  s.add({34 * 4.0, 8.0, 0, 0.5f, instrument::riser, 0.0f});
  return s;
}

}  // namespace sound_synth
