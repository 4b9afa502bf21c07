#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/platform/sound/streaming_sound_impl.h"
#include "port/dsound_mixer.h"
#include "sound_test_support.h"

namespace {

using namespace krel::sound_testing;
using namespace std::chrono_literals;

// Endless silence of a chosen format (or none).
struct fixed_format_source final : krel::sample_source {
  explicit fixed_format_source(const WAVEFORMATEX* f) : f_(f ? *f : WAVEFORMATEX{}), has_(f != nullptr) {}
  int length(int) override { return 1000; }
  const WAVEFORMATEX* format() override { return has_ ? &f_ : nullptr; }
  void seek(int, int) override {}
  int tell(int) override { return 0; }
  int read(void* b, int n) override {
    std::memset(b, 0, static_cast<std::size_t>(n));
    return n;
  }
  WAVEFORMATEX f_;
  bool has_;
};

// Streams play in real time on SDL's dummy driver; the mixer's capture shows
// what reached the card.
class streaming_sound_test : public testing::Test {
 protected:
  void SetUp() override {
    log_capture::instance();
    device = list.primary_device(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10)));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->direct_sound, nullptr);
    port::dsound::get_mix_format(device->direct_sound, &mix);
    ASSERT_EQ(mix.rate, 44100);
  }

  // Left channel of the capture from its first non-silent frame on.
  std::vector<std::int16_t> captured_from_start() {
    std::vector<float> c;
    port::dsound::take_capture(device->direct_sound, &c);
    std::vector<std::int16_t> out;
    std::size_t i = 0;
    while (i < c.size() && c[i] == 0.0f) i += mix.channels;
    for (; i < c.size(); i += mix.channels) out.push_back(static_cast<std::int16_t>(std::lround(c[i] * 32768.0f)));
    return out;
  }

  template <class F>
  bool wait_for(F done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  krel::sound_device_list list;
  krel::sound_device* device = nullptr;
  port::dsound::mix_format mix;
};

TEST_F(streaming_sound_test, ring_size_is_one_and_a_half_seconds_in_pages) {
  WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  krel::streaming_sound_impl s(device, std::make_unique<fixed_format_source>(&stereo));
  s.set_looping(true);
  s.play();
  EXPECT_EQ(s.ring_size(), 266240);
  s.stop();
  EXPECT_EQ(s.ring_size(), 0);
}

TEST_F(streaming_sound_test, looping_stream_wraps_seamlessly_across_ring_laps) {
  // 2000 frames (45 ms) is far shorter than one refill region (190 ms).
  const int period = 2000;
  ASSERT_EQ(port::dsound::start_capture(device->direct_sound, 44100 * 6), DS_OK);
  auto owned = std::make_unique<pattern_source>(period, period);
  pattern_source* src = owned.get();
  krel::streaming_sound_impl s(device, std::move(owned));
  s.set_looping(true);
  s.play();
  ASSERT_TRUE(s.has_thread());
  std::this_thread::sleep_for(4800ms);  // more than three laps of the 1.5 s ring
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.has_thread());
  EXPECT_FALSE(src->overlapped);
  auto got = captured_from_start();
  ASSERT_GT(got.size(), 44100u * 4);
  // Stop may cut the last pull short; everything before is the pattern.
  std::size_t checked = got.size() - 2048;
  for (std::size_t i = 0; i < checked; ++i)
    ASSERT_EQ(got[i], pattern_source::value(static_cast<long>(i), period)) << "frame " << i;
}

TEST_F(streaming_sound_test, cursor_standing_still_on_a_full_ring_overwrites_nothing) {
  // Nothing pulls the mix, so the play cursor stays where the ticks have
  // filled the ring up to; only render moves it.
  ASSERT_EQ(port::dsound::set_manual_clock(device->direct_sound, true), DS_OK);
  const int period = 3001;
  auto owned = std::make_unique<pattern_source>(period, period);
  pattern_source* src = owned.get();
  krel::streaming_sound_impl s(device, std::move(owned));
  s.set_looping(true);
  s.play();
  // Once full, the ticks find no room and stop reading the source.
  bool settled = false;
  for (int last = -1, i = 0; i < 15 && !settled; ++i) {
    std::this_thread::sleep_for(350ms);
    settled = src->reads == last;
    last = src->reads;
  }
  EXPECT_TRUE(settled) << "the ticks kept writing into a full ring";
  // The ring plays on seamlessly over more than two laps as the mix is pulled.
  const DWORD chunk = 8820;  // 200 ms, less than one tick's refill
  std::vector<float> out(chunk * mix.channels);
  long frame = 0;
  for (int c = 0; c < 20; ++c) {
    ASSERT_EQ(port::dsound::render(device->direct_sound, out.data(), chunk), DS_OK);
    for (DWORD i = 0; i < chunk; ++i, ++frame)
      ASSERT_EQ(std::lround(out[i * mix.channels] * 32768.0f), pattern_source::value(frame, period)) << "frame " << frame;
    std::this_thread::sleep_for(110ms);
  }
  s.stop();
  EXPECT_FALSE(src->overlapped);
}

TEST_F(streaming_sound_test, non_looping_stream_ends_and_reports_idle) {
  const int frames = 22050;  // 0.5 s
  ASSERT_EQ(port::dsound::start_capture(device->direct_sound, 44100 * 4), DS_OK);
  krel::streaming_sound_impl s(device, std::make_unique<pattern_source>(frames, 30000));
  s.play();
  EXPECT_FALSE(s.is_idle());
  ASSERT_TRUE(wait_for([&] { return s.is_idle(); }, 4000ms)) << "the stream never ended";
  std::this_thread::sleep_for(200ms);
  auto got = captured_from_start();
  ASSERT_GE(got.size(), static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) ASSERT_EQ(got[i], pattern_source::value(i, 30000)) << i;
  for (std::size_t i = frames; i < got.size(); ++i) ASSERT_EQ(got[i], 0) << i;  // no second lap
  s.stop();
  EXPECT_FALSE(s.has_thread());

  // It can be played again from the start.
  s.play();
  EXPECT_TRUE(s.is_playing());
  s.stop();
}

// A non-looping stream ends within a tick of the cursor passing its data's
// end, wherever in the ring and in which lap that end lies: near the ring's
// end with the cursor wrapping between two ticks, and across a wrap.
TEST_F(streaming_sound_test, non_looping_stream_ends_within_a_tick_wherever_its_end_lies) {
  ASSERT_EQ(port::dsound::set_manual_clock(device->direct_sound, true), DS_OK);
  const int ring = 135168;  // mono 16-bit at 44100 Hz
  const int chunk = 6000;   // frames pulled per tick, less than a tick refills
  std::vector<float> out(static_cast<std::size_t>(chunk) * mix.channels);
  for (int end_bytes : {ring - 2000, 2 * ring - 2000, ring + 3000, 2 * ring - 100}) {
    SCOPED_TRACE(end_bytes);
    const int frames = end_bytes / 2;
    krel::streaming_sound_impl s(device, std::make_unique<pattern_source>(frames, 30000));
    s.play();
    ASSERT_EQ(s.ring_size(), ring);
    long pulled = 0;
    while (pulled < frames) {
      std::this_thread::sleep_for(110ms);
      ASSERT_TRUE(s.is_playing()) << "ended before its data at frame " << pulled;
      ASSERT_EQ(port::dsound::render(device->direct_sound, out.data(), chunk), DS_OK);
      pulled += chunk;
    }
    EXPECT_TRUE(wait_for([&] { return s.is_idle(); }, 400ms)) << "the stream played silence past its end";
    s.stop();
  }
}

TEST_F(streaming_sound_test, stop_right_after_play_leaves_no_thread) {
  auto owned = std::make_unique<pattern_source>(44100 * 10, 5000);
  pattern_source* src = owned.get();
  krel::streaming_sound_impl s(device, std::move(owned));
  s.set_looping(true);
  for (int i = 0; i < 40; ++i) {
    s.play();
    if (i % 4 == 3) std::this_thread::sleep_for(110ms);  // let a refill run
    s.stop();
    ASSERT_FALSE(s.has_thread());
    ASSERT_TRUE(s.is_idle());
  }
  // play on a running stream restarts it with a single thread
  s.play();
  s.play();
  EXPECT_TRUE(s.has_thread());
  EXPECT_FALSE(src->overlapped);
}

TEST_F(streaming_sound_test, stop_during_a_refill_waits_for_it_and_frees_nothing_early) {
  auto owned = std::make_unique<pattern_source>(44100 * 10, 5000);
  pattern_source* src = owned.get();
  std::atomic<bool> slow{false};
  std::atomic<bool> in_slow_read{false};
  std::thread::id main_id = std::this_thread::get_id();
  src->on_read = [&] {
    if (slow && std::this_thread::get_id() != main_id) {
      in_slow_read = true;
      std::this_thread::sleep_for(150ms);
    }
  };
  krel::streaming_sound_impl s(device, std::move(owned));
  s.play();
  slow = true;
  ASSERT_TRUE(wait_for([&] { return in_slow_read.load(); }, 3000ms));
  s.stop();  // the thread is inside a refill now
  EXPECT_FALSE(s.has_thread());
  EXPECT_TRUE(s.is_idle());
  EXPECT_FALSE(src->overlapped);
}

TEST_F(streaming_sound_test, restart_waits_for_the_refill) {
  auto owned = std::make_unique<pattern_source>(44100 * 10, 5000);
  pattern_source* src = owned.get();
  std::thread::id main_id = std::this_thread::get_id();
  src->on_read = [&] {
    if (std::this_thread::get_id() != main_id) std::this_thread::sleep_for(20ms);  // widen the refill
  };
  krel::streaming_sound_impl s(device, std::move(owned));
  s.play();
  int before = src->reads;
  auto end = std::chrono::steady_clock::now() + 700ms;
  while (std::chrono::steady_clock::now() < end) {
    s.restart();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(src->reads, before);
  EXPECT_FALSE(src->overlapped);
  s.stop();
}

TEST_F(streaming_sound_test, volume_offsets_and_refusals) {
  krel::streaming_sound_impl s(device, std::make_unique<pattern_source>(44100, 1000));
  s.play();
  device->streaming_offset = -2000;
  s.set_volume(-9000);
  EXPECT_EQ(s.get_volume(), -10000);
  device->streaming_offset = 0;
  s.set_volume(500);
  EXPECT_EQ(s.get_volume(), 0);
  try {
    s.pause(true);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Pausing streaming sounds is not supported");
  }
  s.stop();
  // A stream whose source has no format makes no ring and ignores calls.
  krel::streaming_sound_impl none(device, std::make_unique<fixed_format_source>(nullptr));
  none.play();
  none.set_volume(-10);
  none.restart();
  EXPECT_TRUE(none.is_idle());
  none.stop();
}

}  // namespace
