#pragma once
// The three pieces, each written out in its own file.
#include "music_score.h"

namespace sound_synth {

song compose_menu();
song compose_game();
song compose_win();

}  // namespace sound_synth
