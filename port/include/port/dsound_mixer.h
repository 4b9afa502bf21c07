#pragma once
// What the layer's DirectSound mixer produces, for tests and tools. The mix
// is interleaved float samples at the rate and channel count of the output.
#include <vector>

#include "port/dsound.h"

namespace port::dsound {

struct mix_format {
  int rate = 0;
  int channels = 0;
};

HRESULT get_mix_format(IDirectSound8* sound, mix_format* format);

// Detaches the device from the sound card: the card gets silence and the
// mix advances only through render(), with the play cursors standing at the
// end of what was rendered. Off again gives the mix back to the card.
HRESULT set_manual_clock(IDirectSound8* sound, bool manual);

// Mixes the next frames as the card would pull them (manual clock only).
HRESULT render(IDirectSound8* sound, float* out, DWORD frames);

// Keeps a copy of everything mixed from now on, up to max_frames frames.
HRESULT start_capture(IDirectSound8* sound, DWORD max_frames);
// Hands over what was captured so far and keeps capturing.
HRESULT take_capture(IDirectSound8* sound, std::vector<float>* samples);

}  // namespace port::dsound
