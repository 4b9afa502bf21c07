#pragma once
// Output of finished tracks: 16-bit PCM WAVE, and Ogg Vorbis through
// libvorbisenc. Both return false (with a message on stderr) on failure.
#include <string>

#include "synth.h"

namespace sound_synth {

bool write_wave(const std::string& path, const track& t);
bool write_ogg(const std::string& path, const track& t, float quality);

}  // namespace sound_synth
