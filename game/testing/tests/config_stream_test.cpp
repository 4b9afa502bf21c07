// The tests' own config.stream reader against what the game writes, and
// against files built by hand where the game's writer never goes.
#include "game/testing/config_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../../tests/byte_builder.h"
#include "game/state/state_file.h"

namespace {

using krel::testing::config_stream_error;
using krel::testing::decode_config_stream;

// The bytes come from the game's own save_state_file and the expectations from the tests' reader,
// so a change of the format on either side alone shows up here.
TEST(config_stream_reader, reads_back_every_field_the_game_writes) {
  krel::saved_state state;
  state.sound_volume = 0.25f;
  state.music_volume = 0.5f;
  state.fullscreen = false;
  state.fixed_camera = true;
  state.window_width = 800;
  state.window_height = 600;
  state.high_scores[3] = {L"Zo\u00eb \u2603", 7777};
  krel::profile a;
  a.name = L"Player";
  a.score = 4321;
  a.lives = 2;
  a.difficulty = 1;
  a.level_page_difficulty = 2;
  a.current_level = 7;
  a.max_level = {9, 4, 1};
  a.achievement_mask = 0x2401;
  a.last_lost_life_level = 6;
  a.projectile_break_level = 5;
  a.game_complete = 1;
  a.game_interrupted = true;
  // The filled profile stands behind a default one: the reader finds it only if it ends the first
  // profile at the right byte.
  state.profiles = {krel::profile{}, a};
  state.active_profile_index = 1;

  // The process id keeps test processes running at the same time from writing the same file.
  const std::string path = testing::TempDir() + "config_stream_reader_" + std::to_string(::getpid()) + ".stream";
  ASSERT_TRUE(krel::save_state_file(state, std::wstring(path.begin(), path.end())));
  const krel::testing::config_stream s = krel::testing::read_config_stream(path);
  // Removed before the checks, so that a failed ASSERT below leaves no file behind.
  std::remove(path.c_str());

  EXPECT_EQ(s.version, 6);
  EXPECT_EQ(s.options.sound_volume, 0.25f);
  EXPECT_EQ(s.options.music_volume, 0.5f);
  EXPECT_FALSE(s.options.fullscreen);
  EXPECT_TRUE(s.options.fixed_camera);
  EXPECT_EQ(s.options.window_width, 800);
  EXPECT_EQ(s.options.window_height, 600);
  EXPECT_EQ(s.options.active_profile, 1);
  ASSERT_EQ(s.high_scores.size(), 10u);
  EXPECT_EQ(s.high_scores[0].name, "Ostravelle");
  EXPECT_EQ(s.high_scores[0].score, 10000);
  // The game's wide name leaves the reader as UTF-8: two bytes for the e with diaeresis and three
  // for the snowman, 8 in all.
  EXPECT_EQ(s.high_scores[3].name, "Zo\u00eb \u2603");
  EXPECT_EQ(s.high_scores[3].score, 7777);
  ASSERT_EQ(s.profiles.size(), 2u);
  EXPECT_EQ(s.profiles[0].name, "");
  EXPECT_EQ(s.profiles[0].current_level, 1);
  const auto& p = s.profiles[1];
  EXPECT_EQ(p.version, 4);
  EXPECT_EQ(p.name, "Player");
  EXPECT_EQ(p.score, 4321);
  EXPECT_EQ(p.lives, 2);
  EXPECT_EQ(p.difficulty, 1);
  EXPECT_EQ(p.level_page_difficulty, 2);
  EXPECT_EQ(p.current_level, 7);
  EXPECT_EQ(p.max_level, (std::array<std::int32_t, 3>{9, 4, 1}));
  EXPECT_EQ(p.achievement_mask, 0x2401);
  EXPECT_EQ(p.last_lost_life_level, 6);
  EXPECT_EQ(p.projectile_break_level, 5);
  EXPECT_EQ(p.game_complete, 1);
  EXPECT_TRUE(p.game_interrupted);
}

// Root version 5 (no fixed-camera byte), one high score, one profile whose
// class-version word carries a class name.
byte_builder version_5_file() {
  byte_builder b;
  b.header().i32(5).f32(1).f32(0.75f);
  b.i32(0).u32(1).i32(0).wide(u"Ann").i32(500);
  // The top bit of the version word says that a class name follows, here "p"; the remaining bits,
  // 2, are the profile version the test expects.
  b.i32(0).u32(1).i32(std::int32_t(0x80000002u)).narrow("p");
  b.wide(u"Bo").i32(10).i32(3).i32(2).i32(4).i32(4).i32(1).i32(1).i32(0).i32(8).u8(0).i32(4).i32(3).i32(2);
  // The tail is the active profile, the fullscreen byte, then width and height. That puts the
  // fullscreen byte 9 bytes before the end, an offset the refusal test below counts on.
  b.i32(0).u8(1).i32(1024).i32(768);
  return b;
}

// The fixed-camera option must come out false when the file has no byte for it, and the bytes
// after the gap must still land in their own fields.
TEST(config_stream_reader, reads_older_versions_and_class_names) {
  const auto s = decode_config_stream(version_5_file().b);
  EXPECT_EQ(s.version, 5);
  EXPECT_FALSE(s.options.fixed_camera);
  EXPECT_TRUE(s.options.fullscreen);
  ASSERT_EQ(s.high_scores.size(), 1u);
  EXPECT_EQ(s.high_scores[0].name, "Ann");
  ASSERT_EQ(s.profiles.size(), 1u);
  EXPECT_EQ(s.profiles[0].version, 2);
  EXPECT_EQ(s.profiles[0].name, "Bo");
  EXPECT_EQ(s.profiles[0].achievement_mask, 8);
  EXPECT_EQ(s.profiles[0].level_page_difficulty, 2);
}

TEST(config_stream_reader, refuses_what_the_game_never_writes) {
  struct bad_case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Both helpers take the bytes by value, so each case damages a fresh copy of good.
  auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  auto with_byte = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
  };
  const auto good = version_5_file().b;
  const std::size_t root_version_at = 28;
  // Each case pairs one kind of damage with a piece of the message it must give. Cutting size - 20
  // leaves 20 bytes, which ends inside the 28-byte header. Offset 28 + 12 + 7 = 47 skips the
  // header, the root version and two volumes, then reaches the top byte of the high-score count: 1
  // becomes 0x40000001, more entries than the file could hold.
  const bad_case cases[] = {
      {"ends inside", cut(good, 1)},
      {"ends inside", cut(good, good.size() - 20)},
      {"bytes after", byte_builder{good}.u8(0).b},
      {"signature", with_byte(good, 0, 'x')},
      {"root version 7", with_byte(good, root_version_at, 7)},
      {"not a bool", with_byte(good, good.size() - 9, 2)},
      {"cannot fit", with_byte(good, 28 + 12 + 7, 0x40)},
  };
  for (const bad_case& c : cases) {
    try {
      decode_config_stream(c.bytes);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const config_stream_error& e) {
      // The text is checked as well as the type, since a file refused for another reason would
      // otherwise pass.
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(krel::testing::read_config_stream("/nonexistent/config.stream"), config_stream_error);
}

// While the game is still writing, a waiting test sees "not yet" and keeps
// what it read before.
TEST(config_stream_reader, try_read_says_not_yet_for_a_missing_or_half_written_file) {
  const std::string path = testing::TempDir() + "config_stream_try_" + std::to_string(::getpid()) + ".stream";
  std::remove(path.c_str());
  krel::testing::config_stream s;
  // 99 is a marker that no file here contains, so it shows whether a failed read touched s.
  s.version = 99;
  std::string why;
  EXPECT_FALSE(krel::testing::try_read_config_stream(path, s, &why));
  EXPECT_NE(why.find("cannot open"), std::string::npos) << why;

  const auto good = version_5_file().b;
  // ASSERT_NE returns from the lambda alone, and needs it to return void. Mode "wb" truncates, so
  // the second write replaces the half file from its start.
  auto write = [&](std::size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(good.data(), 1, n, f);
    std::fclose(f);
  };
  write(good.size() / 2);
  EXPECT_FALSE(krel::testing::try_read_config_stream(path, s, &why));
  // rfind with position 0 matches at the start only: the message must begin with this text.
  EXPECT_EQ(why.rfind("config.stream at byte", 0), 0u) << why;
  EXPECT_EQ(s.version, 99);

  write(good.size());
  EXPECT_TRUE(krel::testing::try_read_config_stream(path, s));
  EXPECT_EQ(s.version, 5);
  std::remove(path.c_str());
}

}  // namespace
