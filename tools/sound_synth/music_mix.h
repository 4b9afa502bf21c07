#pragma once
// Plays a song into a stereo track that loops without a seam: every note's
// tail, the room's reverberation and the echoes wrap round to the start.
#include "music_score.h"
#include "synth.h"

namespace sound_synth {

// peak: the loudest sample of the finished mix (0: left as played).
track mix_song(const song& s, float peak);

}  // namespace sound_synth
