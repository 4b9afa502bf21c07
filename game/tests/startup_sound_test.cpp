#include <gtest/gtest.h>

#include <cstdint>

#include "game/startup/startup_sound.h"

namespace {

HWND window() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x20)); }

// DirectSound lists its primary driver with a null GUID, so reporting one card with a real GUID
// leaves no primary entry to find.
HRESULT only_a_card(LPDSENUMCALLBACKW callback, LPVOID context) {
  GUID g{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  callback(&g, L"Card", L"card.drv", context);
  return DS_OK;
}

HRESULT no_create(LPCGUID, LPDIRECTSOUND8* out, LPUNKNOWN) {
  *out = nullptr;
  return DSERR_NODRIVER;
}

// The saved volumes become the device's offsets, on the first open and again
// on a later one, always on the same device.
TEST(startup_sound, saved_volumes_become_the_offsets_of_the_primary_device) {
  krel::startup_sound sound;
  krel::saved_state state;
  state.sound_volume = 0.25f;
  state.music_volume = 0.75f;
  krel::sound_device* d = sound.open(window(), state);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(sound.device(), d);
  EXPECT_NE(d->direct_sound, nullptr) << "SDL's dummy audio driver should give an output";
  EXPECT_EQ(d->static_offset, -2421);
  // The curve is not linear: 1 gives 0 and 0 gives -10000, but 0.75 gives -559 and 0.25 gives
  // -2421.
  EXPECT_EQ(d->streaming_offset, -559);

  state.sound_volume = 1.0f;
  state.music_volume = 0.0f;
  EXPECT_EQ(sound.open(window(), state), d);
  EXPECT_EQ(d->static_offset, 0);
  EXPECT_EQ(d->streaming_offset, -10000);
}

TEST(startup_sound, without_a_primary_output_a_silent_device_stands_in) {
  krel::startup_sound sound(only_a_card, no_create);
  krel::saved_state state;
  state.sound_volume = 0.5f;
  krel::sound_device* d = sound.open(window(), state);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->direct_sound, nullptr);
  EXPECT_EQ(d->static_offset, -1294);
  EXPECT_EQ(d->streaming_offset, 0);
  // A silent device answers a buffer request with null, so callers have to expect that.
  EXPECT_EQ(d->create_buffer(44100, 16, 4096, 2, DSBCAPS_CTRLVOLUME), nullptr);
  EXPECT_EQ(sound.open(window(), state), d);
}

TEST(startup_sound, nosound_opens_no_output_even_when_there_is_one) {
  krel::startup_sound sound;
  krel::saved_state state;
  state.music_volume = 0.5f;
  krel::sound_device* d = sound.open(window(), state, krel::sound_mode::no_sound);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->direct_sound, nullptr);
  EXPECT_EQ(d->streaming_offset, -1294);
  EXPECT_EQ(d->create_buffer(44100, 16, 4096, 2, DSBCAPS_CTRLVOLUME), nullptr);

  krel::startup_sound with_music_off;
  // Turning off music alone still opens the output, which the other sounds need.
  EXPECT_NE(with_music_off.open(window(), state, krel::sound_mode::no_music)->direct_sound, nullptr);
}

}  // namespace
