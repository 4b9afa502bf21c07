// The tests' own config.stream writer read back by the game's loader: what a
// process test writes is what the game starts with.
#include "game/testing/config_stream_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/state/state_file.h"

namespace {

TEST(config_stream_writer, the_game_loads_every_field_it_writes) {
  krel::testing::config_stream s = krel::testing::new_config_stream("Zo\u00eb \u2603");
  s.options.sound_volume = 0.25f;
  s.options.music_volume = 0.75f;
  s.options.fixed_camera = true;
  s.options.window_width = 800;
  s.options.window_height = 600;
  s.high_scores[4] = {"Ilse", 4242};
  // p refers into s.profiles, and the push_back below may move the elements, so everything set
  // through p has to come before it.
  krel::testing::stream_profile& p = s.profiles[0];
  p.score = 1234;
  p.lives = 5;
  p.difficulty = 1;
  p.level_page_difficulty = 2;
  p.current_level = 80;
  p.max_level = {80, 12, 1};
  p.game_complete = 2;
  p.achievement_mask = 0x2A5;
  p.game_interrupted = true;
  p.last_lost_life_level = 77;
  p.projectile_break_level = 79;
  // The second profile is taken from a fresh stream of its own. It follows the filled one, so a
  // field of the wrong size in the first would spoil its name too.
  s.profiles.push_back(krel::testing::new_config_stream("Marek").profiles[0]);
  s.options.active_profile = 1;

  const std::string path = testing::TempDir() + "config_stream_writer_" + std::to_string(::getpid()) + ".stream";
  ASSERT_TRUE(krel::testing::write_config_stream(s, path));
  krel::saved_state state;
  ASSERT_TRUE(krel::read_state_archive(state, std::wstring(path.begin(), path.end())));
  // Also the tests' strict reader: no byte too few or too many.
  const krel::testing::config_stream again = krel::testing::read_config_stream(path);
  // Both readers are done with the file by now, and removing it before the checks leaves nothing
  // behind when one fails.
  std::remove(path.c_str());

  EXPECT_EQ(state.sound_volume, 0.25f);
  EXPECT_EQ(state.music_volume, 0.75f);
  EXPECT_TRUE(state.fixed_camera);
  // Not set above: false is what new_config_stream starts with.
  EXPECT_FALSE(state.fullscreen);
  EXPECT_EQ(state.window_width, 800);
  EXPECT_EQ(state.window_height, 600);
  EXPECT_EQ(state.active_profile_index, 1);
  // Only entry 4 was changed above, yet the game must find a full table of ten.
  ASSERT_EQ(state.high_scores.size(), 10u);
  EXPECT_EQ(state.high_scores[4], (krel::high_score_entry{L"Ilse", 4242}));
  ASSERT_EQ(state.profiles.size(), 2u);
  const krel::profile& q = state.profiles[0];
  // The name was given as UTF-8 and has to reach the game as the same wide characters, outside
  // ASCII as well.
  EXPECT_EQ(q.name, L"Zo\u00eb \u2603");
  EXPECT_EQ(q.score, 1234);
  EXPECT_EQ(q.lives, 5);
  EXPECT_EQ(q.difficulty, 1);
  EXPECT_EQ(q.level_page_difficulty, 2);
  EXPECT_EQ(q.current_level, 80);
  EXPECT_EQ(q.max_level, (std::array<std::int32_t, 3>{80, 12, 1}));
  EXPECT_EQ(q.game_complete, 2);
  EXPECT_EQ(q.achievement_mask, 0x2A5);
  EXPECT_TRUE(q.game_interrupted);
  EXPECT_EQ(q.last_lost_life_level, 77);
  EXPECT_EQ(q.projectile_break_level, 79);
  EXPECT_EQ(state.profiles[1].name, L"Marek");
  EXPECT_EQ(again.profiles[0].achievement_mask, 0x2A5);
  EXPECT_EQ(again.profiles[1].name, "Marek");
}

}  // namespace
