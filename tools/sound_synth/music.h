#pragma once
// The game's music: short pieces that loop without a seam (every note's
// tail wraps round to the start of the piece).
#include <string>
#include <vector>

#include "synth.h"

namespace sound_synth {

struct tune {
  std::string name;  // file name without ".ogg"
  double bpm;
  // One chord per bar: root note (MIDI) and whether it is minor.
  std::vector<std::pair<int, bool>> chords;
  // Melody as (beat, MIDI note, beats); note 0 is a rest.
  std::vector<std::tuple<double, int, double>> melody;
  bool drums;       // kick, snare and hats
  bool busy_bass;   // bass in eighths instead of on beats 1 and 3
  float pad_level;
};

const std::vector<tune>& tunes();
track render(const tune& t);

}  // namespace sound_synth
