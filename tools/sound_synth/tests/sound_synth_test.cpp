// The sound tool's output read back through the game's own sound sources:
// every sound the configuration names is made, effects and music stay under
// -1 dBFS with no offset and no click at their ends, and each piece of
// music loops without a jump, keeps its beat and sits well under the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/platform/sound/ogg_source.h"
#include "engine/platform/sound/wave_source.h"
#include "music.h"

namespace {

namespace fs = std::filesystem;

const float minus_1_dbfs = 0.891f;

// Interleaved samples as floats, read through the source in pieces as the
// game's buffers read them.
std::vector<float> read_all(krel::sample_source& s) {
  std::vector<float> out;
  std::vector<std::int16_t> chunk(8192);
  for (;;) {
    int got = s.read(chunk.data(), static_cast<int>(chunk.size() * 2));
    if (got <= 0) break;
    for (int i = 0; i < got / 2; ++i) out.push_back(chunk[static_cast<std::size_t>(i)] / 32768.0f);
  }
  return out;
}

struct levels {
  float peak = 0;
  double mean = 0;
  double rms = 0;
};

levels measure(const std::vector<float>& x) {
  levels l;
  double sum = 0, sq = 0;
  for (float v : x) {
    l.peak = std::max(l.peak, std::fabs(v));
    sum += v;
    sq += double(v) * v;
  }
  l.mean = sum / double(x.size());
  l.rms = std::sqrt(sq / double(x.size()));
  return l;
}

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(sound_synth_names, every_sound_the_configuration_names_is_made) {
  std::set<std::string> made;
  for (const auto& e : sound_synth::effects()) made.insert(e.name);
  std::set<std::string> asked;
  const std::regex quoted("\"sound/([a-z_0-9]+)\"");
  const fs::path config = fs::path(KREL_SOURCE_DIR) / "content" / "config";
  for (const auto& e : fs::recursive_directory_iterator(config)) {
    if (e.path().extension() != ".sp") continue;
    const std::string text = read_text(e.path());
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m) asked.insert((*m)[1]);
  }
  const std::string preload = read_text(config / "preload.txt");
  const std::regex preload_line("(^|\n)s sound/([a-z_0-9]+)");
  for (std::sregex_iterator m(preload.begin(), preload.end(), preload_line), end; m != end; ++m) asked.insert((*m)[2]);
  ASSERT_GT(asked.size(), 10u);
  for (const auto& name : asked) EXPECT_TRUE(made.count(name)) << "sound/" << name << " is asked for but not made";
}

TEST(sound_synth_names, effects_come_out_the_same_every_time) {
  for (const auto& e : sound_synth::effects()) EXPECT_EQ(e.make().samples, e.make().samples) << e.name;
}

class built_sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(root_ / "sound" / "sound") || !fs::exists(root_ / "sound" / "music"))
      GTEST_SKIP() << "no synthesised sounds in " << root_;
    ASSERT_TRUE(mount_.mount(root_.string(), "/data")) << krel::testing::vfs_mount::error();
  }
  static std::wstring effect_file(const std::string& name) {
    return L"data/sound/sound/" + std::wstring(name.begin(), name.end()) + L".wav";
  }
  static std::wstring music_file(const std::string& name) {
    return L"data/sound/music/" + std::wstring(name.begin(), name.end()) + L".ogg";
  }
  static inline const fs::path root_ = fs::path(KREL_RUN_DIR) / "data";
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount mount_;
};

TEST_F(built_sounds, effects_peak_under_minus_1_dbfs_without_offset_or_clicks) {
  for (const auto& e : sound_synth::effects()) {
    SCOPED_TRACE(e.name);
    krel::wave_source s(effect_file(e.name));
    ASSERT_NE(s.format(), nullptr);
    const unsigned channels = s.format()->nChannels, bits = s.format()->wBitsPerSample;
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(bits, 16u);
    const std::vector<float> x = read_all(s);
    ASSERT_GT(x.size(), 1000u);
    EXPECT_LT(x.size(), 44100u * 3);
    const levels l = measure(x);
    EXPECT_LE(l.peak, minus_1_dbfs);
    EXPECT_GE(db(l.peak), -20.0) << "too quiet to be heard over the music";
    EXPECT_LT(std::fabs(l.mean), 0.005);
    // Starts and ends at rest: no step from or to silence.
    EXPECT_LT(std::fabs(x.front()), 0.01f);
    EXPECT_LT(std::fabs(x.back()), 0.01f);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_LT(std::fabs(x[i]), 0.1f) << "sample " << i;
  }
}

TEST_F(built_sounds, music_loops_without_a_jump_and_sits_under_the_effects) {
  for (const auto& t : sound_synth::tunes()) {
    SCOPED_TRACE(t.name);
    krel::ogg_source s(music_file(t.name));
    ASSERT_NE(s.format(), nullptr);
    const unsigned channels = s.format()->nChannels;
    ASSERT_EQ(channels, 2u);
    const std::vector<float> x = read_all(s);
    const std::size_t frames = x.size() / 2;
    EXPECT_GE(double(frames) / 44100.0, 100.0) << "repeats too soon";
    const levels l = measure(x);
    EXPECT_LE(l.peak, minus_1_dbfs);
    EXPECT_LT(std::fabs(l.mean), 0.002);
    EXPECT_LT(db(l.rms), -15.0) << "too loud under the effects";
    EXPECT_GT(db(l.rms), -30.0) << "too quiet to be heard";
    // The step from the last frame back to the first is no bigger than the
    // steps the piece takes anyway.
    for (std::size_t c = 0; c < 2; ++c) {
      std::vector<float> steps;
      steps.reserve(frames);
      for (std::size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(x[2 * i + c] - x[2 * (i - 1) + c]));
      auto at = steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000);
      std::nth_element(steps.begin(), at, steps.end());
      EXPECT_LE(std::fabs(x[c] - x[2 * (frames - 1) + c]), *at) << "channel " << c;
    }
    // Loudness on both sides of the seam alike: nothing stops or starts there.
    const std::size_t span = 44100 / 2;
    std::vector<float> head(x.begin(), x.begin() + std::ptrdiff_t(2 * span)), tail(x.end() - std::ptrdiff_t(2 * span), x.end());
    EXPECT_NEAR(db(measure(head).rms), db(measure(tail).rms), 6.0);
  }
}

// The card adds everything up and clamps: three effects struck together
// over the loudest second of the play music must stay under full scale,
// wherever in that second they fall.
TEST_F(built_sounds, effects_struck_together_over_the_music_do_not_clip) {
  krel::ogg_source m(music_file("game_theme"));
  const std::vector<float> music = read_all(m);
  ASSERT_GT(music.size(), 44100u * 4);
  const std::size_t second = 44100 * 2;
  std::size_t loudest = 0;
  double best = 0;
  for (std::size_t at = 0; at + 2 * second <= music.size(); at += second / 4) {
    double sq = 0;
    for (std::size_t i = at; i < at + second; ++i) sq += double(music[i]) * music[i];
    if (sq > best) best = sq, loudest = at;
  }
  const std::vector<std::vector<std::string>> piles = {
      {"brick_metal", "ball_bounce_bat", "bonus_catch"},
      {"brick_stone", "ball_bounce_border", "score_blob"},
      {"explosion", "brick_glass", "ball_bounce_bat"},
      {"brick_break", "laser_shot", "bonus_bad"},
  };
  for (const auto& pile : piles) {
    std::vector<float> sum;
    for (const auto& name : pile) {
      krel::wave_source w(effect_file(name));
      const std::vector<float> x = read_all(w);
      if (x.size() > sum.size()) sum.resize(x.size(), 0.0f);
      for (std::size_t i = 0; i < x.size(); ++i) sum[i] += x[i];
    }
    float worst = 0;
    for (std::size_t offset = 0; offset < second; offset += 2 * 441) {
      const std::size_t from = loudest + offset;
      for (std::size_t i = 0; i < sum.size() && from + 2 * i + 1 < music.size(); ++i)
        for (std::size_t c = 0; c < 2; ++c) worst = std::max(worst, std::fabs(sum[i] + music[from + 2 * i + c]));
    }
    EXPECT_LT(worst, 1.0f) << pile[0] << " + " << pile[1] << " + " << pile[2];
  }
}

// How much the level rises in four bands, a value every 10 ms, around zero.
std::vector<double> onset_strength(const std::vector<float>& stereo) {
  const double centres[4] = {120, 500, 2000, 7000};
  sound_synth::svf bands[4];
  for (int b = 0; b < 4; ++b) bands[b].set(centres[b], 0.3);
  const std::size_t hop = 441, frames = stereo.size() / 2 / hop;
  std::vector<double> out, last(4, 0.0);
  for (std::size_t i = 0; i < frames; ++i) {
    double energy[4] = {0, 0, 0, 0};
    for (std::size_t k = i * hop; k < (i + 1) * hop; ++k) {
      const float x = 0.5f * (stereo[2 * k] + stereo[2 * k + 1]);
      for (int b = 0; b < 4; ++b) {
        const float y = bands[b].band(x);
        energy[b] += double(y) * y;
      }
    }
    double rise = 0;
    for (int b = 0; b < 4; ++b) {
      const double level = std::log(energy[b] / hop + 1e-9);
      if (i > 0) rise += std::max(0.0, level - last[b]);
      last[b] = level;
    }
    out.push_back(rise);
  }
  double mean = 0;
  for (double v : out) mean += v;
  mean /= double(out.size());
  for (double& v : out) v -= mean;
  return out;
}

// The strongest repetition of the onsets between a quarter second and two
// and a half falls on the beat grid of the written tempo (half a beat to a
// bar): the notes land where the score puts them, and it is heard as rhythm.
TEST_F(built_sounds, music_keeps_the_beat_it_is_written_in) {
  for (const auto& t : sound_synth::tunes()) {
    SCOPED_TRACE(t.name);
    krel::ogg_source s(music_file(t.name));
    const std::vector<double> onsets = onset_strength(read_all(s));
    ASSERT_GT(onsets.size(), 1000u);
    auto correlation = [&](std::size_t lag) {
      double sum = 0;
      for (std::size_t i = lag; i < onsets.size(); ++i) sum += onsets[i] * onsets[i - lag];
      return sum;
    };
    std::size_t best = 25;
    double best_value = correlation(best);
    for (std::size_t lag = 26; lag <= 250; ++lag)
      if (double v = correlation(lag); v > best_value) best = lag, best_value = v;
    const double beats = double(best) / (6000.0 / t.compose().bpm());
    bool on_grid = false;
    for (double m : {0.5, 1.0, 2.0, 4.0}) on_grid |= std::fabs(beats - m) < 0.03 * m;
    EXPECT_TRUE(on_grid) << "the strongest pulse repeats every " << beats << " beats";
    EXPECT_GT(best_value / correlation(0), 0.05) << "no pulse to speak of";
  }
}

}  // namespace
