/*
 * Plays small buffers through the DirectSound layer and compares the mixed floats, cursors and
 * result codes with values worked out by hand. The fixture creates the device, sets its
 * cooperative level, which buffer creation requires, and reads the mix format. Tests make a
 * buffer, fill it through Lock and Unlock, play it and inspect the output. For exact results they
 * first switch to the manual clock, so that playback advances through render calls; the cursor
 * test leaves the real output running and captures what it received.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "port/dsound.h"
#include "port/dsound_mixer.h"

namespace {

// A made-up value will do here, but it must not be null, which SetCooperativeLevel refuses.
HWND fake_window() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }

// Derives the dependent fields, which buffer creation checks: 16-bit stereo at 44100 Hz has blocks
// of 2 * 16 / 8 = 4 bytes and 176400 bytes per second.
WAVEFORMATEX pcm(int channels, int bits, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = static_cast<WORD>(bits);
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Tests that need exact samples create their buffers at mix.rate, so that no resampling takes
// place.
class dsound_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(fake_window(), DSSCL_PRIORITY), DS_OK);
    ASSERT_EQ(port::dsound::get_mix_format(ds, &mix), DS_OK);
  }
  void TearDown() override {
    if (ds) ds->Release();
  }

  // Returns null when creation fails, with the reason in hr if the caller wants it. The caller
  // releases the buffer.
  IDirectSoundBuffer* make(WAVEFORMATEX f, DWORD bytes, DWORD flags = DSBCAPS_CTRLVOLUME, HRESULT* hr = nullptr) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    HRESULT r = ds->CreateSoundBuffer(&d, &b, nullptr);
    if (hr) *hr = r;
    return b;
  }

  // With DSBLOCK_ENTIREBUFFER the offset and size are ignored, and a lock from the start cannot
  // wrap, so one region is enough. n has to be the full size of the buffer.
  void fill(IDirectSoundBuffer* b, const void* bytes, DWORD n) {
    void* p1 = nullptr;
    DWORD n1 = 0;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, n);
    std::memcpy(p1, bytes, n);
    ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  }

  // Advances playback by this many frames and returns them interleaved: with two channels, frame i
  // has its left sample at 2 * i and its right at 2 * i + 1.
  std::vector<float> render(DWORD frames) {
    std::vector<float> out(frames * mix.channels);
    EXPECT_EQ(port::dsound::render(ds, out.data(), frames), DS_OK);
    return out;
  }

  IDirectSound8* ds = nullptr;
  port::dsound::mix_format mix;
};

TEST(dsound_enumerate, primary_output_comes_first_without_guid) {
  struct seen {
    int count = 0;
    bool first_has_no_guid = false;
  } s;
  auto cb = [](LPGUID guid, LPCWSTR desc, LPCWSTR, LPVOID ctx) -> BOOL {
    auto* s = static_cast<seen*>(ctx);
    // Only the first call decides: the primary output has to come with a null GUID and a non-empty
    // description.
    if (s->count++ == 0) s->first_has_no_guid = guid == nullptr && desc && desc[0];
    return TRUE;
  };
  ASSERT_EQ(DirectSoundEnumerateW(cb, &s), DS_OK);
  ASSERT_GE(s.count, 1);
  EXPECT_TRUE(s.first_has_no_guid);
}

// A machine whose sound system SDL cannot reach: no output is reported and
// none opens (in a fresh process, before anything started SDL's audio).
TEST(dsound_enumerate, no_audio_driver_reports_nothing_and_opens_nothing) {
  // This style starts the test program anew for the child instead of just forking, so no audio
  // state set up by earlier tests is inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // ds starts as a non-null dummy, so finding null afterwards proves that the failed call cleared
  // it. The outcome is folded into the exit code: 0 when everything matched, otherwise 1.
  EXPECT_EXIT(
      {
        ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        int count = 0;
        auto cb = [](LPGUID, LPCWSTR, LPCWSTR, LPVOID ctx) -> BOOL {
          ++*static_cast<int*>(ctx);
          return TRUE;
        };
        HRESULT listed = DirectSoundEnumerateW(cb, &count);
        IDirectSound8* ds = reinterpret_cast<IDirectSound8*>(static_cast<std::uintptr_t>(1));
        HRESULT created = DirectSoundCreate8(nullptr, &ds, nullptr);
        std::_Exit(listed == DS_OK && count == 0 && created == DSERR_NODRIVER && ds == nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(dsound_test, caps_and_cooperative_level) {
  DSCAPS caps{};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(ds->GetCaps(&caps), DS_OK);
  EXPECT_TRUE(caps.dwFlags & DSCAPS_SECONDARY16BIT);
  EXPECT_EQ(caps.dwMaxSecondarySampleRate, DSBFREQUENCY_MAX);
  // A dwSize that does not match the structure is refused.
  caps.dwSize = 20;
  EXPECT_EQ(ds->GetCaps(&caps), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);

  // This device has had no cooperative level set, so creating a buffer on it has to fail.
  IDirectSound8* fresh = nullptr;
  ASSERT_EQ(DirectSoundCreate8(nullptr, &fresh, nullptr), DS_OK);
  WAVEFORMATEX f = pcm(1, 16, 44100);
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 4096, 0, &f, {}};
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(fresh->CreateSoundBuffer(&d, &b, nullptr), DSERR_PRIOLEVELNEEDED);
  fresh->Release();
}

// Two kinds of refusal are kept apart: DSERR_BADFORMAT for sample layouts that are not supported,
// and DSERR_INVALIDPARAM for fields that contradict each other or are out of range.
TEST_F(dsound_test, buffer_formats_accepted_as_directsound_does) {
  struct format_case {
    WAVEFORMATEX f;
    DWORD bytes;
    DWORD flags;
    HRESULT expected;
  };
  WAVEFORMATEX float_tag = pcm(2, 16, 44100);
  float_tag.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  WAVEFORMATEX bad_align = pcm(2, 16, 44100);
  // 16-bit stereo needs 4 here.
  bad_align.nBlockAlign = 3;
  WAVEFORMATEX bad_rate_bytes = pcm(1, 8, 22050);
  bad_rate_bytes.nAvgBytesPerSec = 1;
  // The rates 99 and 200001 lie just outside the accepted 100 to 200000. A size of 3 is not a
  // whole number of 2-byte blocks, and 0 holds none.
  const format_case cases[] = {
      {pcm(1, 8, 8000), 800, DSBCAPS_CTRLVOLUME, DS_OK},
      {pcm(2, 16, 48000), 19200, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, DS_OK},
      {pcm(1, 16, 100), 4, 0, DS_OK},
      {pcm(3, 16, 44100), 6000, 0, DSERR_BADFORMAT},
      {pcm(2, 24, 44100), 6000, 0, DSERR_BADFORMAT},
      {pcm(1, 12, 44100), 6000, 0, DSERR_BADFORMAT},
      {float_tag, 6000, 0, DSERR_BADFORMAT},
      {pcm(1, 16, 99), 6000, 0, DSERR_INVALIDPARAM},
      {pcm(1, 16, 200001), 6000, 0, DSERR_INVALIDPARAM},
      {bad_align, 6000, 0, DSERR_INVALIDPARAM},
      {bad_rate_bytes, 6000, 0, DSERR_INVALIDPARAM},
      {pcm(1, 16, 44100), 0, 0, DSERR_INVALIDPARAM},
      {pcm(1, 16, 44100), 3, 0, DSERR_INVALIDPARAM},
      {pcm(1, 16, 44100), 4096, DSBCAPS_CTRL3D, DSERR_CONTROLUNAVAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f.nChannels << "ch " << c.f.wBitsPerSample << "bit " << c.f.nSamplesPerSec);
    HRESULT hr = 0;
    IDirectSoundBuffer* b = make(c.f, c.bytes, c.flags, &hr);
    EXPECT_EQ(hr, c.expected);
    EXPECT_EQ(b != nullptr, c.expected == DS_OK);
    if (b) b->Release();
  }
}

// A control can be used only if its flag was given when the buffer was created, even when the
// value itself would be valid.
TEST_F(dsound_test, controls_missing_at_creation_are_refused) {
  IDirectSoundBuffer* plain = make(pcm(1, 16, 22050), 4410, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  plain->Release();

  IDirectSoundBuffer* full = make(pcm(1, 16, 22050), 4410, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->SetVolume(-1234), DS_OK);
  LONG v = 0;
  EXPECT_EQ(full->GetVolume(&v), DS_OK);
  EXPECT_EQ(v, -1234);
  // Volume runs from -10000 to 0 hundredths of a decibel, so there is no gain above the original;
  // pan runs from -10000 to 10000.
  EXPECT_EQ(full->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(full->SetFrequency(11025), DS_OK);
  // Not a rate but a request for the format's own one, hence 22050 below.
  EXPECT_EQ(full->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  DWORD freq = 0;
  full->GetFrequency(&freq);
  EXPECT_EQ(freq, 22050u);
  IDirectSoundBuffer8* b8 = nullptr;
  EXPECT_EQ(full->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b8)), S_OK);
  // The buffer was created without the effects flag, so SetFX is refused like the other missing
  // controls.
  EXPECT_EQ(b8->SetFX(1, nullptr, nullptr), DSERR_CONTROLUNAVAIL);
  b8->Release();
  full->Release();
}

TEST_F(dsound_test, lock_wraps_around_the_end) {
  IDirectSoundBuffer* b = make(pcm(1, 8, 8000), 64);
  ASSERT_NE(b, nullptr);
  void *p1, *p2;
  DWORD n1, n2;
  // Eight bytes from offset 60 of 64: four up to the end, then four from the start.
  ASSERT_EQ(b->Lock(60, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(n2, 4u);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // Without room for a second region the lock stops at the end.
  ASSERT_EQ(b->Lock(60, 8, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(n1, 4u);
  EXPECT_EQ(static_cast<unsigned char*>(p1)[0], 1);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  ASSERT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  // Byte 3 was written through the second region of the wrapped lock, which shows that the region
  // really began at offset 0.
  EXPECT_EQ(static_cast<unsigned char*>(p1)[3], 2);
  // This range does not wrap, so the second pointer is cleared and does not keep its old value.
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  // The region was already unlocked, so a second unlock finds nothing to match.
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DSERR_INVALIDPARAM);
  // Offset 64 is one past the last byte, and below 65 bytes are more than the buffer holds.
  EXPECT_EQ(b->Lock(64, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 65, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  b->Release();
}

TEST_F(dsound_test, mixer_converts_format_volume_pan_and_rate) {
  // From here only render moves playback, so the sample values and cursors are repeatable.
  ASSERT_EQ(port::dsound::set_manual_clock(ds, true), DS_OK);
  ASSERT_EQ(mix.channels, 2);
  const std::int16_t samples[] = {1000, -2000, 3000, -4000, 16384, -32768, 32767, 0};
  const DWORD rate = static_cast<DWORD>(mix.rate);

  // 16-bit mono at the mix rate, full volume: exactly the samples on both sides.
  IDirectSoundBuffer* a = make(pcm(1, 16, rate), sizeof samples, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN);
  fill(a, samples, sizeof samples);
  ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
  auto out = render(10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], samples[i] / 32768.0f) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], samples[i] / 32768.0f) << i;
  }
  // Index 16 is the left sample of frame 8, the first one after the eight samples.
  EXPECT_EQ(out[16], 0.0f);  // one-shot ended
  // Both start at 1, so the zeros below must have been written by the calls. A one-shot that has
  // ended goes back to position 0.
  DWORD status = 1, play = 1;
  a->GetStatus(&status);
  a->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(play, 0u);

  // -600 hundredths of a decibel, panned fully left.
  a->SetVolume(-600);
  a->SetPan(DSBPAN_LEFT);
  a->Play(0, 0, 0);
  out = render(8);
  // -600 is -6 dB, and 10^(-6/20) = 10^-0.3, about 0.501.
  const float gain = std::pow(10.0f, -0.3f);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(out[2 * i], samples[i] / 32768.0f * gain, 1e-6) << i;
    EXPECT_EQ(out[2 * i + 1], 0.0f) << i;
  }
  a->Release();

  // 8-bit stereo at half the mix rate: every other frame interpolates.
  const std::uint8_t bytes8[] = {128 + 64, 128 - 64, 128, 128, 255, 0};
  // 8-bit samples are unsigned with silence at 128, so 192 becomes 64 / 128 = 0.5 and 64 becomes
  // -0.5.
  IDirectSoundBuffer* b = make(pcm(2, 8, rate / 2), sizeof bytes8);
  fill(b, bytes8, sizeof bytes8);
  b->Play(0, 0, 0);
  out = render(4);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
  // Output frame 1 falls halfway between the first two source frames: (0.5 + 0) / 2 = 0.25.
  EXPECT_NEAR(out[2], 0.25f, 1e-6);
  EXPECT_NEAR(out[3], -0.25f, 1e-6);
  EXPECT_FLOAT_EQ(out[4], 0.0f);
  // Halfway between 0 and the last left sample, 127 / 128.
  EXPECT_NEAR(out[6], 127 / 256.0f, 1e-6);
  b->Release();
}

TEST_F(dsound_test, looping_wraps_and_sums_with_clipping) {
  ASSERT_EQ(port::dsound::set_manual_clock(ds, true), DS_OK);
  const DWORD rate = static_cast<DWORD>(mix.rate);
  // As floats these are 0.25, -0.25 and 0.75; two buffers playing together double them.
  const std::int16_t loop[] = {8192, -8192, 24576};
  IDirectSoundBuffer* a = make(pcm(1, 16, rate), sizeof loop);
  IDirectSoundBuffer* b = make(pcm(1, 16, rate), sizeof loop);
  fill(a, loop, sizeof loop);
  fill(b, loop, sizeof loop);
  a->Play(0, 0, DSBPLAY_LOOPING);
  b->Play(0, 0, DSBPLAY_LOOPING);
  auto out = render(7);
  const float expected[] = {0.5f, -0.5f, 1.0f, 0.5f, -0.5f, 1.0f, 0.5f};  // 1.5 clipped to 1
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
  DWORD status = 0, play = 0, write = 0;
  a->GetStatus(&status);
  EXPECT_EQ(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  a->GetCurrentPosition(&play, &write);
  // Cursors count bytes: 7 mod 3 leaves frame 1, and each frame takes 2 bytes.
  EXPECT_EQ(play, 2u);  // 7 frames into a 3-frame loop: frame 1
  EXPECT_EQ(write, 2u);
  a->Stop();
  out = render(1);
  EXPECT_FLOAT_EQ(out[0], -0.25f);  // only b, at frame 1
  // Byte 4 is frame 2, the 0.75 sample. Play goes on from the current position, so the position is
  // set first; without the looping flag the frame after it is silence.
  a->SetCurrentPosition(4);
  a->Play(0, 0, 0);
  b->Stop();
  out = render(2);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_FLOAT_EQ(out[2], 0.0f);
  a->Release();
  b->Release();
}

TEST_F(dsound_test, cursor_follows_the_card_at_the_real_rate) {
  // Needs an output that pulls at the real rate (SDL's dummy driver does).
  const DWORD rate = static_cast<DWORD>(mix.rate);
  // Far longer than the time played below, so the cursor does not wrap and its position measures
  // elapsed time directly.
  const DWORD bytes = rate * 2 * 4;  // 4 s of 16-bit mono
  IDirectSoundBuffer* a = make(pcm(1, 16, rate), bytes);
  ASSERT_NE(a, nullptr);
  // Started before Play, so that the first samples are not missed.
  ASSERT_EQ(port::dsound::start_capture(ds, rate), DS_OK);
  std::vector<std::int16_t> ramp(bytes / 2);
  // The values run from 1 to 1000 and skip 0, so the first non-zero sample captured marks the
  // start of the ramp.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>((i % 1000) + 1);
  fill(a, ramp.data(), bytes);
  auto start = std::chrono::steady_clock::now();
  a->Play(0, 0, DSBPLAY_LOOPING);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  DWORD p1 = 0;
  a->GetCurrentPosition(&p1, nullptr);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double played = p1 / 2.0 / rate;
  // Wide limits, because the output takes its data in blocks and a loaded machine may lag.
  EXPECT_GT(played, seconds * 0.5);
  EXPECT_LT(played, seconds * 1.5 + 0.05);
  // Between two pulls of the card (1024 frames) the cursor still moves.
  DWORD smallest_step = 0xFFFFFFFF, last = p1;
  // A pull of 1024 frames is 2048 bytes. One smaller step proves that the cursor moves between
  // pulls, and the loop stops as soon as it sees one. Readings that did not advance are ignored.
  for (int i = 0; i < 200 && smallest_step >= 2048; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DWORD p = 0;
    a->GetCurrentPosition(&p, nullptr);
    if (p > last) smallest_step = std::min(smallest_step, p - last);
    last = p;
  }
  EXPECT_LT(smallest_step, 2048u);
  a->Stop();
  std::vector<float> captured;
  port::dsound::take_capture(ds, &captured);
  // The card got the ramp, in order, from its start.
  std::size_t first = 0;
  while (first < captured.size() && captured[first] == 0.0f) first += 2;
  // The search goes two floats at a time, so first is a left sample. The loop below reads 1000
  // frames of two floats, hence the 2000.
  ASSERT_LT(first + 2000, captured.size());
  for (std::size_t k = 0; k < 1000; ++k)
    ASSERT_FLOAT_EQ(captured[first + 2 * k], ramp[k] / 32768.0f) << k;
  a->Release();
}

TEST_F(dsound_test, duplicate_shares_the_bytes) {
  ASSERT_EQ(port::dsound::set_manual_clock(ds, true), DS_OK);
  const std::int16_t s[] = {100, 200};
  IDirectSoundBuffer* a = make(pcm(1, 16, static_cast<DWORD>(mix.rate)), sizeof s);
  fill(a, s, sizeof s);
  IDirectSoundBuffer* d = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(a, &d), DS_OK);
  // The original goes away before the duplicate plays, so the shared bytes have to live as long as
  // either buffer needs them.
  a->Release();
  d->Play(0, 0, 0);
  auto out = render(2);
  // The left side of frame 1, so the second sample.
  EXPECT_FLOAT_EQ(out[2], 200 / 32768.0f);
  d->Release();
}

}  // namespace
