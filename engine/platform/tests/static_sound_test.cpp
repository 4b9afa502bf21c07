/*
 * Tests static sounds from the loader to the mixed output. Sounds come from files in memory, or in
 * one test from a mounted folder; a loader turns a name into a sound on the fixture's device, and
 * render pulls the mix by hand, so that output can be compared frame by frame. The device's
 * static_offset is shared by its sounds and changes the volume they report. Sounds that cannot be
 * loaded must still accept calls and stay silent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/platform/sound/sound_loaders.h"
#include "engine/platform/sound/static_sound_impl.h"
#include "engine/platform/sound/streaming_sound_impl.h"
#include "port/dsound_mixer.h"
#include "sound_test_support.h"

namespace {

using namespace krel::sound_testing;

// The primary output on SDL's dummy driver, with the mix driven by the test.
class static_sound_test : public testing::Test {
 protected:
  void SetUp() override {
    log_capture::instance();
    ASSERT_TRUE(krel::testing::start_vfs());
    device = list.primary_device(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10)));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->direct_sound, nullptr);
    ASSERT_EQ(port::dsound::set_manual_clock(device->direct_sound, true), DS_OK);
    port::dsound::get_mix_format(device->direct_sound, &mix);
  }
  // Returns interleaved samples, frames * mix.channels of them, and moves the sound on by that
  // many frames.
  std::vector<float> render(DWORD frames) {
    std::vector<float> out(frames * mix.channels);
    port::dsound::render(device->direct_sound, out.data(), frames);
    return out;
  }

  krel::sound_device_list list;
  krel::sound_device* device = nullptr;
  port::dsound::mix_format mix;
  // While the fixture lives, names are looked up only here, unless a test adds other openers.
  memory_files files;
};

TEST_F(static_sound_test, plays_its_samples_at_the_set_volume) {
  ASSERT_EQ(mix.rate, 44100);
  std::vector<std::int16_t> samples(3000);
  for (int i = 0; i < 3000; ++i) samples[i] = static_cast<std::int16_t>(20000 * std::sin(i * 0.01));
  wave_spec spec;
  spec.data = pcm16(samples);
  files.add(L"sfx/ping.wav", make_wave(spec));
  // Set before loading: the sound must report -600 without any call to set_volume.
  device->static_offset = -600;  // the player's sound volume

  krel::static_sound_loader loader(device, L"sfx/", L"");
  auto s = loader.load(L"ping.wav");
  ASSERT_TRUE(dynamic_cast<krel::static_sound_impl*>(s.get()));
  s->play();
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->get_volume(), -600);
  auto out = render(3100);
  // The volume is in hundredths of a decibel, so -600 is -6 dB, a factor of about 0.501.
  const float gain = std::pow(10.0f, -600 / 2000.0f);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_NEAR(out[2 * i], samples[i] / 32768.0f * gain, 1e-5) << i;
    // A mono sound reaches the left and right channels equally.
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
  }
  // The 100 frames past the end are silent, so the sound neither repeats nor leaves a tail.
  for (int i = 3000; i < 3100; ++i) ASSERT_EQ(out[2 * i], 0.0f);
  EXPECT_FALSE(s->is_playing());

  // Stop rewinds: the next play starts from the first sample again.
  s->play();
  render(100);
  s->stop();
  s->play();
  out = render(1);
  // The first sample is 0. Without the rewind, sample 100 would come out here, at about 0.257.
  EXPECT_NEAR(out[0], samples[0] / 32768.0f * gain, 1e-5);
}

TEST_F(static_sound_test, volume_is_clamped_after_the_offset) {
  files.add(L"a.wav", make_wave([] {
              wave_spec s;
              s.data.assign(400, 0);
              return s;
            }()));
  krel::static_sound_loader loader(device, L"", L"");
  auto s = loader.load(L"a.wav");
  device->static_offset = -2000;
  // -9000 with the offset of -2000 makes -11000, which is held at -10000. Below, 500 with no
  // offset is held at 0.
  s->set_volume(-9000);
  EXPECT_EQ(s->get_volume(), -10000);
  device->static_offset = 0;
  s->set_volume(500);
  EXPECT_EQ(s->get_volume(), 0);
  EXPECT_THROW(s->restart(), std::logic_error);
  EXPECT_THROW(s->set_looping(true), std::logic_error);
  // Called a second time because EXPECT_THROW checks only the type, not the message.
  try {
    s->restart();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Restarting on static sounds is not supported");
  }
}

TEST_F(static_sound_test, missing_sound_is_silent_and_logged) {
  log_capture::instance().clear();
  krel::static_sound_loader loader(device, L"data/sound/", L"");
  auto s = loader.load(L"no_such_sound");
  EXPECT_TRUE(log_capture::instance().contains("resource", "Loading static sound 'data/sound/no_such_sound'"));
  EXPECT_TRUE(log_capture::instance().contains("sound", "no_such_sound"));
  // The loader returns a usable object for a missing file, so callers need no null check before
  // play.
  s->play();
  auto out = render(2000);
  for (float v : out) ASSERT_EQ(v, 0.0f);

  krel::streaming_sound_loader music(device, L"data/sound/music/", L".ogg");
  auto m = music.load(L"no_such_tune");
  // The logged path is folder, name and extension joined, as the loader was given them.
  EXPECT_TRUE(log_capture::instance().contains("resource", "Loading streaming sound 'data/sound/music/no_such_tune.ogg'"));
  m->set_looping(true);
  m->play();
  m->set_volume(-100);
  // A looping stream without data must be idle at once, not wait for samples.
  EXPECT_TRUE(m->is_idle());
  EXPECT_EQ(m->get_status(), 0);
  m->stop();
}

TEST_F(static_sound_test, sound_without_a_buffer_ignores_every_call) {
  wave_spec empty;  // a data chunk of 0 bytes: no buffer can be made
  files.add(L"empty.wav", make_wave(empty));
  krel::static_sound_loader loader(device, L"", L"");
  auto s = loader.load(L"empty.wav");
  // The loader still returns a static_sound_impl here, not a null_sound, so each method has to
  // cope with the null buffer itself.
  ASSERT_EQ(static_cast<krel::static_sound_impl*>(s.get())->buffer(), nullptr);
  s->play();
  s->stop();
  s->set_volume(-100);
  s->set_pan(100);
  s->pause(true);
  s->pause(false);
  EXPECT_EQ(s->get_volume(), 0);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(static_sound_test, loader_picks_the_kind_by_name_or_probe) {
  // The probe asks the virtual file system; here only the opener knows the
  // files, so a bare name finds nothing and stays silent, while a name with
  // its extension is opened as that kind.
  files.add(L"x.ogg", encode_ogg(1, 22050, 2205, [](long i, int) { return 0.3f * std::sin(i * 0.2f); }));
  krel::static_sound_loader loader(device, L"", L"");
  auto s = loader.load(L"x.ogg");
  auto* impl = dynamic_cast<krel::static_sound_impl*>(s.get());
  ASSERT_NE(impl, nullptr);
  ASSERT_NE(impl->buffer(), nullptr);
  WAVEFORMATEX f{};
  impl->buffer()->GetFormat(&f, sizeof f, nullptr);
  // The buffer keeps the file's own rate, not the 44100 Hz of the mix.
  EXPECT_EQ(f.nSamplesPerSec, 22050u);

  // A device without DirectSound gets a null_sound from both loaders, even though x.ogg can be
  // opened.
  krel::sound_device silent_device(nullptr);
  krel::static_sound_loader none(&silent_device, L"", L"");
  EXPECT_TRUE(dynamic_cast<krel::null_sound*>(none.load(L"x.ogg").get()));
  krel::streaming_sound_loader none_stream(&silent_device, L"", L".ogg");
  EXPECT_TRUE(dynamic_cast<krel::null_sound*>(none_stream.load(L"x").get()));
}

TEST_F(static_sound_test, bare_name_is_probed_in_the_virtual_file_system) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(testing::TempDir()) / "sound_probe";
  fs::create_directories(root / "sound");
  wave_spec spec;
  // 441 samples of 2 bytes, the 882 bytes expected of the buffer below.
  spec.data = pcm16(std::vector<std::int16_t>(441, 1000));
  bytes file = make_wave(spec);
  {
    FILE* f = std::fopen((root / "sound" / "beep.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    // Closing writes out what is still buffered, so the file is complete before it is mounted and
    // read.
    std::fclose(f);
  }
  fs::create_directories(root / "sound" / "dir.wav");  // a folder is not a sound
  krel::testing::vfs_mount mounted;
  ASSERT_TRUE(mounted.mount(root.string(), "/")) << krel::testing::vfs_mount::error();
  // The fixture's memory_files has left only its own opener, which does not know beep.wav, so
  // openers for the mounted folder are needed.
  krel::testing::default_openers openers;

  log_capture::instance().clear();
  krel::static_sound_loader loader(device, L"sound/", L"");
  auto s = loader.load(L"beep");
  auto* impl = dynamic_cast<krel::static_sound_impl*>(s.get());
  ASSERT_NE(impl, nullptr);
  ASSERT_NE(impl->buffer(), nullptr);
  // GetCaps needs dwSize filled in before the call.
  DSBCAPS caps{sizeof(DSBCAPS)};
  impl->buffer()->GetCaps(&caps);
  EXPECT_EQ(caps.dwBufferBytes, 882u);
  s->play();
  auto out = render(10);
  EXPECT_NEAR(out[0], 1000 / 32768.0f, 1e-6);

  // The probe for a .wav meets a folder of that name; it must pass it over and log the sound as
  // not found.
  auto d = loader.load(L"dir");
  EXPECT_TRUE(log_capture::instance().contains("sound", "sound/dir"));
}

}  // namespace
