#pragma once
// The game's sound effects, each made from a short recipe.
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace sound_synth {

struct effect {
  std::string name;  // file name without ".wav"
  std::function<track()> make;
};

const std::vector<effect>& effects();

}  // namespace sound_synth
