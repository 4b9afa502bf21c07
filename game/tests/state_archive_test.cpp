// config.stream's byte layout, versions, clamping and damaged data.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

#include "byte_builder.h"
#include "engine/serial/archive.h"
#include "engine/serial/errors.h"
#include "game/state/saved_state.h"
#include "game/state/state_archive.h"

using bytes = std::vector<std::uint8_t>;
using krel::saved_state;

namespace {

bytes encode(const saved_state& s) {
  bytes out;
  trevlani::output_stream stream(std::make_unique<trevlani::vector_sink>(out));
  trevlani::oarchive archive(stream);
  krel::write_saved_state(stream, s);
  return out;
}

// Reads into the caller's object and lets exceptions through, which is how the version and damage
// tests see a refusal.
void decode(const bytes& data, saved_state& s) {
  trevlani::input_stream stream(std::make_unique<trevlani::span_source>(data.data(), data.size()));
  trevlani::iarchive archive(stream);
  krel::read_saved_state(stream, s);
}

// Copies unit by unit, so the input must already hold UTF-16 units. A single wide character above
// 0xFFFF would lose its upper bits.
std::u16string u16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

// The seed keeps two profiles apart: 1 gives score 1001, lives 3 and level 11, while 2 gives 2001,
// 4 and 12. No numeric field is left at zero, and both difficulties lie within the range that
// loading allows.
krel::profile sample_profile(std::wstring name, int seed) {
  krel::profile p;
  p.name = std::move(name);
  p.score = 1000 * seed + 1;
  p.lives = seed + 2;
  p.level_page_difficulty = 2;
  p.difficulty = 1;
  p.current_level = 10 + seed;
  p.max_level = {5 + seed, 4, 3};
  p.achievement_mask = 0x2A5;
  p.last_lost_life_level = 7;
  p.projectile_break_level = 9;
  p.game_complete = 5;
  p.game_interrupted = true;
  return p;
}

// The hand-made bytes of one stored profile, in stream order.
byte_builder& put_profile(byte_builder& b, std::int32_t version, const krel::profile& p) {
  // The version word takes the first four bytes, and one test below cuts it off to put something
  // else there. The field order is that of the stream, with level_page_difficulty last.
  b.i32(version).wide(u16(p.name)).i32(p.score).i32(p.lives).i32(p.difficulty).i32(p.current_level);
  b.i32(p.max_level[0]).i32(p.max_level[1]).i32(p.max_level[2]).i32(p.game_complete);
  b.i32(p.achievement_mask).u8(p.game_interrupted ? 1 : 0).i32(p.last_lost_life_level);
  return b.i32(p.projectile_break_level).i32(p.level_page_difficulty);
}

}  // namespace

// The default state is 390 bytes; decode it field by field without the
// serializer.
TEST(state_archive, default_state_layout) {
  bytes b = encode(saved_state());
  // The sum is 28 for the header, 4 for the root version, 8 for the volumes, 328 for the score
  // table, 8 for the empty profile vector, 4 for the active index, 1 for fullscreen, 8 for the
  // window size and 1 for the camera. A table entry takes 32 bytes: version 4, name length 4, ten
  // two-byte characters and score 4; ten of them and the vector's 8 bytes make 328.
  ASSERT_EQ(b.size(), 390u);
  byte_reader r{b};
  std::string sig(b.begin(), b.begin() + 8);
  // The signature has no length in front of it, unlike the name read by narrow() below, so it is
  // compared directly and stepped over.
  r.pos = 8;
  EXPECT_EQ(sig, "trevlani");
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.narrow(), "oarchive");
  EXPECT_EQ(r.i32(), 6);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_EQ(r.i32(), 0);     // vector version
  ASSERT_EQ(r.u32(), 10u);   // entries
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.wide(), u"Ostravelle");
    EXPECT_EQ(r.i32(), 10000 - 1000 * i);
  }
  EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.u32(), 0u);    // no profiles
  EXPECT_EQ(r.i32(), -1);    // active index
  EXPECT_EQ(r.u8(), 1);      // fullscreen
  EXPECT_EQ(r.i32(), 1024);
  EXPECT_EQ(r.i32(), 768);
  EXPECT_EQ(r.u8(), 0);      // fixed camera
  // Nothing may follow the last field.
  EXPECT_EQ(r.pos, b.size());
}

TEST(state_archive, round_trip_with_non_latin_names) {
  saved_state s;
  s.sound_volume = 0.25f;
  s.music_volume = 0.75f;
  s.high_scores[3].name = L"\xD83C\xDFB2 dice";  // outside the BMP: a surrogate pair
  s.high_scores[4].name = L"\x0416\x0435\x043D\x044F";  // Cyrillic
  s.profiles.push_back(sample_profile(L"\x0416\x0435\x043D\x044F", 1));
  s.profiles.push_back(sample_profile(L"a\xD83D\xDE00z", 2));
  s.active_profile_index = 1;
  s.window_width = 800;
  s.window_height = 600;
  s.fullscreen = false;
  s.fixed_camera = true;

  saved_state back;
  decode(encode(s), back);
  EXPECT_TRUE(krel::same_stored_state(s, back));
  // The letters a and z and the two halves of the pair make four: reading keeps surrogates as
  // separate units even where wchar_t could hold the whole character.
  EXPECT_EQ(back.profiles[1].name.size(), 4u);
}

TEST(state_archive, writer_matches_hand_made_profile_bytes) {
  saved_state s;
  s.profiles.push_back(sample_profile(L"Nia", 3));
  bytes b = encode(s);
  byte_builder expected;
  // 4 is the profile version the writer stores, and also the highest the reader accepts.
  put_profile(expected, 4, s.profiles[0]);
  // After header (28), root (4), volumes (8) and the 328-byte table comes the
  // profile vector's version and count, then the profile.
  std::size_t at = 28 + 4 + 8 + 328 + 8;
  // This has to stop the test when the output is short, or the range below would run past its end.
  ASSERT_GE(b.size(), at + expected.b.size());
  EXPECT_EQ(bytes(b.begin() + at, b.begin() + at + expected.b.size()), expected.b);
}

// Every accepted root and profile version has the same layout; the fixed
// camera byte is read from version 6 only.
TEST(state_archive, version_table) {
  krel::profile p = sample_profile(L"Vel", 1);
  // Both loops go one step past the newest accepted version, 6 for the root and 4 for a profile,
  // to see the refusal.
  for (std::int32_t root = 0; root <= 7; ++root) {
    for (std::int32_t pv : {0, 2, 4, 5}) {
      byte_builder b;
      b.header().i32(root).f32(0.5f).f32(0.5f).i32(0).u32(0).i32(0).u32(1);
      // The camera byte is written for every root version. Below 6 it is left over at the end,
      // which must not count as an error, and fixed_camera stays false.
      put_profile(b, pv, p).i32(0).u8(0).i32(640).i32(480).u8(1);
      saved_state s;
      bool accepted = true;
      try {
        decode(b.b, s);
      } catch (const trevlani::version_error&) {
        accepted = false;
      }
      EXPECT_EQ(accepted, root <= 6 && pv <= 4) << root << "/" << pv;
      if (!accepted) continue;
      ASSERT_EQ(s.profiles.size(), 1u);
      EXPECT_EQ(s.profiles[0], p);
      EXPECT_EQ(s.window_height, 480);
      EXPECT_EQ(s.fixed_camera, root == 6) << root;
    }
  }
}

TEST(state_archive, other_object_versions_are_fixed_at_zero) {
  // A high-score entry or vector of version 1 is refused.
  byte_builder entry;
  // The version under test is the 1 after the entry count; in the second stream it is the 1 right
  // after the volumes.
  entry.header().i32(6).f32(1).f32(1).i32(0).u32(1).i32(1).wide(u"x").i32(5);
  byte_builder vec;
  vec.header().i32(6).f32(1).f32(1).i32(1).u32(0);
  for (const auto& b : {entry.b, vec.b}) {
    saved_state s;
    EXPECT_THROW(decode(b, s), trevlani::version_error);
  }
}

TEST(state_archive, profile_with_class_name_word_reads) {
  krel::profile p = sample_profile(L"Ko", 2);
  byte_builder b;
  b.header().i32(6).f32(1).f32(1).i32(0).u32(0).i32(0).u32(1);
  // A word and a class name stand here in place of the plain version number, and the reader has to
  // get past both before the fields begin.
  b.u32(0x80000002u).narrow("profile");
  byte_builder rest;
  put_profile(rest, 0, p);
  b.raw(bytes(rest.b.begin() + 4, rest.b.end()));  // fields without the version word
  b.i32(0).u8(1).i32(1).i32(1).u8(0);
  saved_state s;
  decode(b.b, s);
  ASSERT_EQ(s.profiles.size(), 1u);
  EXPECT_EQ(s.profiles[0], p);
}

TEST(state_archive, high_score_counts) {
  byte_builder none;
  none.header().i32(6).f32(1).f32(1).i32(0).u32(0);
  saved_state a;
  decode(none.b, a);
  // A stored count of zero gives the default table, not an empty one.
  EXPECT_EQ(a.high_scores, krel::default_high_scores());

  byte_builder three;
  three.header().i32(6).f32(1).f32(1).i32(0).u32(3);
  for (int i = 0; i < 3; ++i) three.i32(0).wide(u"p").i32(300 - i);
  saved_state b;
  decode(three.b, b);
  // A short table stays short and is not filled up to ten entries.
  ASSERT_EQ(b.high_scores.size(), 3u);
  EXPECT_EQ(b.high_scores[2], (krel::high_score_entry{L"p", 298}));
}

TEST(state_archive, active_index_is_fixed) {
  struct row {
    std::int32_t stored;
    std::size_t profiles;
    std::int32_t fixed;
  };
  // An index past the end moves to the last profile, so 7 of 2 becomes 1, and a negative one moves
  // to the first. Only a state without profiles gets -1.
  for (row r : {row{7, 2, 1}, row{-1, 2, 0}, row{-5, 1, 0}, row{1, 2, 1}, row{3, 0, -1}}) {
    saved_state s;
    s.profiles.resize(r.profiles);
    s.active_profile_index = r.stored;
    krel::fix_active_index(s);
    EXPECT_EQ(s.active_profile_index, r.fixed) << r.stored << " of " << r.profiles;
  }
  saved_state none;
  // Written out rather than with EXPECT_THROW because the text of the exception is checked too.
  try {
    none.active_profile();
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No profile created/set-as-active yet");
  }
}

TEST(state_archive, loaded_values_are_clamped) {
  saved_state s;
  // NaN compares false with every number, so a clamp made only of less-than and greater-than tests
  // would let it through. It has to come out as full volume.
  s.sound_volume = std::numeric_limits<float>::quiet_NaN();
  s.music_volume = 7.5f;
  krel::profile p;
  p.difficulty = 9;
  p.level_page_difficulty = -3;
  p.current_level = -4;
  // Levels are raised to at least 1, while 12 is kept as it is.
  p.max_level = {0, -2, 12};
  s.profiles.push_back(p);
  krel::clamp_loaded_state(s);
  EXPECT_EQ(s.sound_volume, 1.0f);
  EXPECT_EQ(s.music_volume, 1.0f);
  EXPECT_EQ(s.profiles[0].difficulty, 2);
  EXPECT_EQ(s.profiles[0].level_page_difficulty, 0);
  EXPECT_EQ(s.profiles[0].current_level, 1);
  EXPECT_EQ(s.profiles[0].max_level, (std::array<std::int32_t, 3>{1, 1, 12}));

  saved_state low;
  low.sound_volume = -0.5f;
  low.music_volume = 0.3f;
  krel::clamp_loaded_state(low);
  EXPECT_EQ(low.sound_volume, 0.0f);
  EXPECT_EQ(low.music_volume, 0.3f);
}

// A cut file never crashes the reader: it either reads (fields past the cut
// keep their defaults) or fails with an exception the loader catches.
TEST(state_archive, every_prefix_reads_or_fails_cleanly) {
  saved_state s;
  s.profiles.push_back(sample_profile(L"\x0416\xD83D\xDE00", 1));
  s.profiles.push_back(sample_profile(L"Second", 2));
  bytes full = encode(s);
  // The loop includes the full length, so the last pass decodes the whole file, and that is the
  // only pass with a known result to compare.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    bytes cut(full.begin(), full.begin() + n);
    saved_state t;
    try {
      decode(cut, t);
    } catch (const std::exception&) {
    }
    if (n == full.size()) {
      EXPECT_TRUE(krel::same_stored_state(s, t));
    }
  }
}

TEST(state_archive, absurd_counts_fail_fast) {
  byte_builder scores;
  // The count promises billions of entries but only one follows. The other two streams do the same
  // with the profile count and with the length of a name.
  scores.header().i32(6).f32(1).f32(1).i32(0).u32(0xFFFFFFF0u).i32(0).wide(u"x").i32(1);
  byte_builder profiles;
  profiles.header().i32(6).f32(1).f32(1).i32(0).u32(0).i32(0).u32(0x7FFFFFFFu);
  byte_builder name;
  name.header().i32(6).f32(1).f32(1).i32(0).u32(1).i32(0).u32(0xFFFFFFFFu);
  auto start = std::chrono::steady_clock::now();
  for (const auto& b : {scores.b, profiles.b, name.b}) {
    saved_state s;
    EXPECT_THROW(decode(b, s), trevlani::error);
  }
  // The limit covers all three streams together and would catch a reader that works through the
  // claimed count instead of stopping where the data ends.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A stored file from an earlier build still reads, and today's writer makes
// the same bytes.
TEST(state_archive, stored_default_file_is_stable) {
  std::ifstream in(std::string(KREL_SOURCE_DIR) + "/fuzz/corpus/state_reader/default.stream", std::ios::binary);
  bytes stored((std::istreambuf_iterator<char>(in)), {});
  // A change to the writer's layout or to the default values shows up here as a difference from
  // the stored bytes.
  EXPECT_EQ(stored, encode(saved_state()));
  saved_state s;
  // Moved off its default of 1 so that the comparison passes only if decoding really sets it.
  s.sound_volume = 0;
  decode(stored, s);
  EXPECT_TRUE(krel::same_stored_state(s, saved_state()));
}
