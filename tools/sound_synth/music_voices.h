#pragma once
// The instruments of the music: each note becomes mono samples (its
// release included), which the mixer pans and sends to the room and echo.
#include <cstdint>
#include <vector>

#include "music_score.h"

namespace sound_synth {

struct voice_mix {
  float gain;    // into the dry mix
  float reverb;  // send into the room
  float echo;    // send into the tempo echo
};

const voice_mix& mix_of(instrument inst);

// The note's sound; seconds_per_beat turns beats into time, seed varies the
// noise of drums from hit to hit.
std::vector<float> render_voice(const note_event& n, double seconds_per_beat, std::uint32_t seed);

}  // namespace sound_synth
