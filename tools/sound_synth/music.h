#pragma once
// The game's music: pieces that loop without a seam, found by the game
// under their names in the music folder.
#include <string>
#include <vector>

#include "music_score.h"
#include "synth.h"

namespace sound_synth {

struct tune {
  std::string name;  // file name without ".ogg"
  song (*compose)();
};

const std::vector<tune>& tunes();

// The finished mix. Its peak leaves room under full scale for the encoder
// and for the effects, which play over it.
track render(const tune& t);

constexpr float music_peak = 0.42f;

}  // namespace sound_synth
