/*
 * Tests the volume conversion and the list of sound outputs. Three of the list tests pass in fake
 * enumerate and create functions, which work on the fake_outputs record that current points to;
 * the last one uses the list's default functions and asks for real buffers. Creation fails in the
 * fakes, so they show how a device without DirectSound behaves.
 */
#include <gtest/gtest.h>

#include "engine/platform/sound/sound_device.h"

namespace {

using krel::sound_device;
using krel::sound_device_list;

TEST(volume_to_attenuation, option_steps) {
  struct step {
    float volume;
    int attenuation;
  };
  // DirectSound counts attenuation in hundredths of a decibel, from -10000 for silence to 0 for
  // full volume.
  const step steps[] = {{0.0f, -10000}, {0.125f, -3402}, {0.25f, -2421}, {0.5f, -1294}, {0.75f, -559}, {1.0f, 0}};
  for (const auto& s : steps) EXPECT_EQ(krel::volume_to_attenuation(s.volume), s.attenuation) << s.volume;
}

struct fake_outputs {
  bool with_primary = true;
  int creates = 0;
};
// The fakes have no parameter for test state, so a test must point this at its own record before
// it builds the list.
fake_outputs* current = nullptr;

HRESULT enumerate(LPDSENUMCALLBACKW callback, LPVOID context) {
  GUID g{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // A null GUID marks the primary output; the card below comes with a GUID of its own.
  if (current->with_primary) callback(nullptr, L"Primary Sound Driver", L"", context);
  callback(&g, L"Card", L"card.drv", context);
  return DS_OK;
}

HRESULT create_failing(LPCGUID, LPDIRECTSOUND8* out, LPUNKNOWN) {
  // Counted before the failure, so a test can tell one attempt from none or from a retry.
  ++current->creates;
  *out = nullptr;
  return DSERR_NODRIVER;
}

TEST(sound_device_list, records_follow_the_enumeration) {
  fake_outputs f;
  current = &f;
  sound_device_list list(enumerate, create_failing);
  ASSERT_EQ(list.records().size(), 2u);
  EXPECT_TRUE(list.records()[0].primary);
  EXPECT_FALSE(list.records()[1].primary);
  EXPECT_EQ(list.records()[1].description, L"Card");
  EXPECT_EQ(list.records()[1].guid.Data1, 1u);
}

TEST(sound_device_list, primary_device_is_made_once_and_may_lack_directsound) {
  fake_outputs f;
  current = &f;
  sound_device_list list(enumerate, create_failing);
  HWND w = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));
  sound_device* a = list.primary_device(w);
  sound_device* b = list.primary_device(w);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // The failed creation is not tried again: the second call returns the entry the first one made.
  EXPECT_EQ(f.creates, 1);
  EXPECT_EQ(a->direct_sound, nullptr);
  EXPECT_EQ(a->create_buffer(44100, 16, 4096, 2, DSBCAPS_CTRLVOLUME), nullptr);
}

TEST(sound_device_list, outputs_with_guids_only_give_no_primary_device) {
  fake_outputs f;
  f.with_primary = false;
  current = &f;
  sound_device_list list(enumerate, create_failing);
  EXPECT_EQ(list.primary_device(nullptr), nullptr);
  EXPECT_EQ(f.creates, 0);
}

TEST(sound_device_list, real_primary_output_makes_buffers) {
  sound_device_list list;
  HWND w = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));
  sound_device* d = list.primary_device(w);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->direct_sound, nullptr) << "SDL's dummy audio driver should give an output";
  EXPECT_EQ(d->caps.dwSize, 96u);
  EXPECT_NE(d->caps.dwFlags, 0u);
  // In 8-bit mono a frame is one byte, so 2205 is a tenth of a second at 22050 Hz. The two refused
  // calls below each change one argument of this one: size 0, then 4 bits.
  IDirectSoundBuffer8* b = d->create_buffer(22050, 8, 2205, 1, DSBCAPS_CTRLVOLUME);
  ASSERT_NE(b, nullptr);
  b->Release();
  EXPECT_EQ(d->create_buffer(22050, 8, 0, 1, DSBCAPS_CTRLVOLUME), nullptr);
  EXPECT_EQ(d->create_buffer(22050, 4, 2205, 1, DSBCAPS_CTRLVOLUME), nullptr);
}

}  // namespace
