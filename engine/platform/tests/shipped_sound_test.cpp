/*
 * Checks the sounds and tunes in the run folder by opening them the way the engine does. The
 * fixture mounts the data folder, each test lists one subfolder on disk, and each file found there
 * is opened again under its mounted name as a wave_source or ogg_source. Format, length and, for
 * music, the samples at both ends are then compared with fixed limits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/platform/sound/ogg_source.h"
#include "engine/platform/sound/wave_source.h"

namespace {

namespace fs = std::filesystem;

// The sounds and music the content tool puts into the run folder.
class shipped_sound_test : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also keeps directory_iterator in files() from throwing on a missing folder.
    if (!fs::exists(root_ / "sound" / "sound") || !fs::exists(root_ / "sound" / "music"))
      GTEST_SKIP() << "no synthesised sounds in " << root_;
    ASSERT_TRUE(data_.mount(root_.string(), "/data")) << krel::testing::vfs_mount::error();
  }
  static std::vector<fs::path> files(const char* folder, const char* extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(root_ / "sound" / folder))
      if (e.path().extension() == extension) out.push_back(e.path());
    return out;
  }

  static inline const fs::path root_ = fs::path(KREL_RUN_DIR) / "data";
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount data_;
};

TEST_F(shipped_sound_test, effects_are_short_16_bit_waves) {
  auto waves = files("sound", ".wav");
  // Without a minimum count an empty folder would pass, because the loop below would have nothing
  // to check.
  ASSERT_GE(waves.size(), 14u);
  for (const auto& w : waves) {
    SCOPED_TRACE(w.string());
    krel::wave_source s(L"data/sound/sound/" + w.filename().wstring());
    ASSERT_NE(s.format(), nullptr);
    // The format record is packed: read its fields by value.
    const unsigned bits = s.format()->wBitsPerSample;
    const unsigned rate = s.format()->nSamplesPerSec;
    EXPECT_EQ(bits, 16u);
    EXPECT_EQ(rate, 44100u);
    int frames = s.length(krel::unit_samples);
    EXPECT_GT(frames, 1000);
    // The upper limit is 132300 frames, three seconds at 44100 Hz.
    EXPECT_LT(frames, 44100 * 3);
  }
}

TEST_F(shipped_sound_test, music_decodes_and_loops_without_a_jump) {
  auto tunes = files("music", ".ogg");
  ASSERT_GE(tunes.size(), 3u);
  for (const auto& t : tunes) {
    SCOPED_TRACE(t.string());
    krel::ogg_source s(L"data/sound/music/" + t.filename().wstring());
    ASSERT_NE(s.format(), nullptr);
    EXPECT_EQ(s.format()->nChannels, 2);
    EXPECT_GT(s.length(krel::unit_milliseconds), 10000);
    // The last frame and the first frame of the piece lie close together,
    // so the loop has no click.
    std::vector<std::int16_t> first(2), last(2);
    // Four bytes are one frame: two channels of 16 bits.
    ASSERT_EQ(s.read(first.data(), 4), 4);
    // The length counts frames, so length - 1 is the last one and the next 4-byte read returns it
    // whole.
    s.seek(s.length(krel::unit_samples) - 1, krel::unit_samples);
    ASSERT_EQ(s.read(last.data(), 4), 4);
    EXPECT_LT(std::abs(first[0] - last[0]), 3000);
    EXPECT_LT(std::abs(first[1] - last[1]), 3000);
  }
}

}  // namespace
