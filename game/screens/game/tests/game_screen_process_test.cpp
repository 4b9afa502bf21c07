// The game played as a player plays it: started on a level with a fresh
// data folder, the bat steered with the X pointer, the ball launched with a
// click, the pause overlay, then Escape and the popup's YES; what the game
// saved is read back with the tests' own config.stream reader.
// ZENTAVIK_PROCESS_SHOTS=<folder> keeps what the test saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "game/level/level_reader.h"
#include "game/level/level_writer.h"
#include "game/testing/config_stream.h"
#include "game/testing/config_stream_writer.h"
#include "game/testing/game_process.h"
#include "game/testing/process_test.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::blue;
using krel::testing::brightness;
using krel::testing::green;
using krel::testing::picture;
using krel::testing::red;

constexpr std::uint32_t night_rgb = 0x080718;  // the start pictures' background

// Waits for the state the game saves at a screen switch.
bool saved_state_shows(const krel::testing::game_process& game, std::chrono::milliseconds limit,
                       krel::testing::config_stream& saved, std::string& why,
                       const std::function<bool(const krel::testing::config_stream&)>& done) {
  return krel::testing::wait_until(
      [&] { return krel::testing::try_read_config_stream(game.config_stream_path(), saved, &why) && done(saved); },
      limit);
}

// Every other layout point is enough to tell a HUD element from the field.
constexpr int sample_stride = 2;

// How many sampled layout points of the rectangle pass the test.
template <class Test>
int count_in(const picture& p, int left, int top, int right, int bottom, Test test) {
  int n = 0;
  for (int ly = top; ly < bottom; ly += sample_stride)
    for (int lx = left; lx < right; lx += sample_stride) n += test(p.layout_at(lx, ly)) ? 1 : 0;
  return n;
}

// The HUD's hearts, top left.
int heart_pixels(const picture& p) {
  return count_in(p, 20, 5, 200, 70, [](std::uint32_t c) { return red(c) > 180 && green(c) < 110 && blue(c) < 130; });
}

// The banner's warm white (not the HUD's pure white) across the middle.
int banner_pixels(const picture& p) {
  return count_in(p, 0, 230, 1024, 320,
                  [](std::uint32_t c) { return red(c) > 235 && green(c) > 225 && blue(c) > 170 && blue(c) < 230; });
}

// The score-blob counter's icon, left of its numbers.
int blob_icon_pixels(const picture& p) {
  return count_in(p, 40, 90, 92, 140, [](std::uint32_t c) { return brightness(c) > 400; });
}

// The bright bat at the bottom: the mean layout x of its pixels, -1 when
// none shows.
int bat_x(const picture& p) {
  long sum = 0, n = 0;
  for (int ly = 640; ly < 768; ly += 2)
    for (int lx = 0; lx < 1024; lx += 2)
      if (brightness(p.layout_at(lx, ly)) > 600) {
        sum += lx;
        ++n;
      }
  return n > 20 ? int(sum / n) : -1;
}

// The mean brightness of the picture, on a coarse grid.
int mean_brightness(const picture& p) {
  long sum = 0, n = 0;
  for (int ly = 0; ly < 768; ly += 8)
    for (int lx = 0; lx < 1024; lx += 8, ++n) sum += brightness(p.layout_at(lx, ly));
  return int(sum / n);
}

class game_screen_process : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "the game's stderr:\n%s\n", game.stderr_text().c_str());
  }
  void keep(const picture& p, const std::string& name) { game.keep(p, "game_screen_" + name); }

  // Escape past the studio's logo and the title, as a player would.
  void skip_start_pictures() {
    ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return p.layout_at(20, 20) == night_rgb; }, 30s));
    game.key(XK_Escape);
    // The title's bright letters.
    ASSERT_TRUE(game.wait_for_picture(
        [](const picture& p) {
          return count_in(p, 100, 240, 400, 380, [](std::uint32_t c) { return brightness(c) > 500 && blue(c) > 200; }) > 100;
        },
        10s));
    game.key(XK_Escape);
  }

  // Starts the game on a level, waits for the HUD's hearts, brings the bat
  // to the middle of its rail and sends the ball off.
  void start_level_and_launch(const std::vector<std::string>& switches) {
    ASSERT_TRUE(game.start(switches));
    ASSERT_TRUE(game.find_window());
    skip_start_pictures();
    ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return heart_pixels(p) > 50; }, 90s));
    for (int i = 0; i < 10; ++i) {
      game.move_by(-30, 0);
      std::this_thread::sleep_for(30ms);
    }
    game.click();
  }

  krel::testing::game_process game;
};

TEST_F(game_screen_process, a_level_played_with_the_pointer_and_left_through_the_popup_keeps_the_profile) {
  ASSERT_FALSE(game.use_own_run_folder().empty());
  ASSERT_TRUE(game.start({"-window", "-log", "-level_name", "level/Level01.lev"}));
  ASSERT_TRUE(game.find_window());
  skip_start_pictures();

  // The level's banner flies across over the arena, with the HUD.
  picture seen;
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return heart_pixels(p) > 50 && banner_pixels(p) > 20; },
                                    90s, &seen))
      << "hearts " << heart_pixels(seen) << ", banner " << banner_pixels(seen);
  keep(seen, "1_intro_banner");
  EXPECT_NE(game.log_text().find("streaming sound 'data/sound/music/game_theme"), std::string::npos) << "no game music";
  // Its three seconds end; the HUD stays.
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return banner_pixels(p) < 5; }, 30s, &seen));
  EXPECT_GT(heart_pixels(seen), 50);

  // The pointer steers the bat: moved left, the bat and the camera follow
  // until the bat stands in the middle of the view.
  const int bat_before = bat_x(seen);
  ASSERT_GT(bat_before, 0);
  for (int i = 0; i < 10; ++i) {
    game.move_by(-30, 0);
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(game.wait_for_picture(
      [&](const picture& p) {
        const int x = bat_x(p);
        return x > 0 && x < bat_before - 60;
      },
      5s, &seen))
      << "the bat stayed at " << bat_x(seen) << " (was " << bat_before << ")";
  keep(seen, "2_bat_moved");
  // The HUD's icons stand where the HUD puts them, whatever the camera does.
  EXPECT_GT(blob_icon_pixels(seen), 15);

  // A click sends the ball off; it plays for some seconds.
  game.click();
  std::this_thread::sleep_for(3s);
  keep(game.pixels(), "3_play");
  std::this_thread::sleep_for(2s);

  // Pause: the scene darkens under the overlay's text, and a second press
  // lifts it.
  const int playing = mean_brightness(game.pixels());
  game.key(XK_Pause);
  EXPECT_TRUE(game.wait_for_picture([&](const picture& p) { return mean_brightness(p) < playing * 3 / 4; }, 30s, &seen))
      << "playing " << playing << ", paused " << mean_brightness(seen);
  keep(seen, "4_paused");
  game.key(XK_Pause);
  EXPECT_TRUE(game.wait_for_picture([&](const picture& p) { return mean_brightness(p) > playing * 3 / 4; }, 30s));

  // Escape opens the popup; its YES leaves the level for the menu.
  game.key(XK_Escape);
  EXPECT_TRUE(game.wait_for_picture([&](const picture& p) { return mean_brightness(p) < playing * 3 / 4; }, 30s, &seen));
  keep(seen, "5_popup");
  std::this_thread::sleep_for(300ms);
  game.move_to_layout(364, 480);
  std::this_thread::sleep_for(200ms);
  game.click();

  // The switch to the menu saves the state.
  krel::testing::config_stream saved;
  std::string why;
  ASSERT_TRUE(saved_state_shows(game, 15s, saved, why, [](const krel::testing::config_stream& s) {
    return s.profiles.size() == 1 && s.profiles[0].game_interrupted;
  })) << why;
  EXPECT_TRUE(game.running()) << "the game ended after the switch";
  keep(game.pixels(), "6_after_yes");

  // The profile made for this run: the level in play is lost, its score
  // with it; the lives and the level stay; the run may be continued.
  const auto& p = saved.profiles[0];
  EXPECT_EQ(p.name, "Player");
  EXPECT_EQ(p.score, 0);
  EXPECT_EQ(p.lives, 3);
  EXPECT_EQ(p.current_level, 1);
  EXPECT_EQ(p.max_level, (std::array<std::int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(p.difficulty, 0);
  EXPECT_EQ(p.achievement_mask, 0);
  EXPECT_EQ(p.game_complete, 0);
  EXPECT_TRUE(p.game_interrupted);
  EXPECT_EQ(saved.options.active_profile, 0);
  EXPECT_FALSE(saved.options.fullscreen);
  ASSERT_EQ(saved.high_scores.size(), 10u);
  EXPECT_EQ(saved.high_scores[0].score, 10000);
}

TEST_F(game_screen_process, nomusic_plays_the_level_without_its_music) {
  ASSERT_FALSE(game.use_own_run_folder().empty());
  ASSERT_TRUE(game.start({"-window", "-log", "-nomusic", "-level_name", "level/Level01.lev"}));
  ASSERT_TRUE(game.find_window());
  skip_start_pictures();
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return heart_pixels(p) > 50; }, 90s));
  const std::string log = game.log_text();
  EXPECT_EQ(log.find("streaming sound"), std::string::npos) << log;
  EXPECT_NE(log.find("static sound 'data/sound/sound/ball_new"), std::string::npos) << "the sounds stay";
}

TEST_F(game_screen_process, a_level_the_bat_could_leave_sends_the_player_back_to_the_menu) {
  const std::string run = game.use_own_run_folder();
  ASSERT_FALSE(run.empty());
  // Walls on the left and far side only: no wall stops the bat's rail on
  // the right.
  krel::level_data open;
  open.outlines.push_back({{{-8, 0}, {-8, 30}, {8, 30}}});
  const std::vector<std::uint8_t> bytes = krel::encode_level(open);
  std::ofstream(run + "/data/level/Open.lev", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  ASSERT_TRUE(game.start({"-window", "-log", "-level_name", "level/Open.lev"}));
  ASSERT_TRUE(game.find_window());
  skip_start_pictures();

  // The game goes on in the menu: only a screen switch (or the end)
  // saves the state.
  krel::testing::config_stream saved;
  std::string why;
  ASSERT_TRUE(saved_state_shows(game, 90s, saved, why, [](const krel::testing::config_stream& s) {
    return s.profiles.size() == 1;
  })) << why;
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(game.running());
  keep(game.pixels(), "rail_error_menu");
  EXPECT_NE(game.log_text().find("Level 'level/Open.lev' cannot be played (the level has no wall on the right of the "
                                 "bat): back to the menu"),
            std::string::npos)
      << game.log_text();
}

// A short corridor no wider than the bat, two glass bricks across its far
// end: a launched ball cannot miss them, and coming back it cannot miss the
// bat, so the level is won without steering.
krel::level_data corridor_level() {
  krel::level_data level;
  level.outlines.push_back({{{-1.5f, 0}, {-1.5f, 12}, {1.5f, 12}, {1.5f, 0}}});
  for (const float x : {-0.6f, 0.6f}) {
    krel::level_brick b;
    b.class_name = L"glass";
    b.placement = {{0, 0, 0, 1}, {x, 0, 9}, {1, 1, 1}};
    b.box_transform = {{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}};
    b.box = {{-0.6f, 0, -0.52f}, {0.6f, 0.8f, 0.52f}};
    b.mesh = L"hexagon";
    b.material = L"brick.glass";
    b.texture = L"brick/glass";
    level.bricks.push_back(b);
  }
  return level;
}

// The page's title in the banner's warm white, over the popup's top.
int title_pixels(const picture& p) {
  return count_in(p, 300, 200, 650, 240,
                  [](std::uint32_t c) { return red(c) > 235 && green(c) > 225 && blue(c) > 170 && blue(c) < 230; });
}

// The achievement page's OK button, bottom left.
int ok_brightness(const picture& p) {
  long sum = 0, n = 0;
  for (int ly = 676; ly < 744; ly += 2)
    for (int lx = 40; lx < 200; lx += 2, ++n) sum += brightness(p.layout_at(lx, ly));
  return int(sum / n);
}

TEST_F(game_screen_process, a_won_level_shows_its_achievements_and_statistics_and_the_run_goes_on) {
  const std::string run = game.use_own_run_folder();
  ASSERT_FALSE(run.empty());
  const std::vector<std::uint8_t> bytes = krel::encode_level(corridor_level());
  std::ofstream(run + "/data/level/Corridor.lev", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  start_level_and_launch({"-window", "-level_name", "level/Corridor.lev"});
  if (HasFatalFailure()) return;

  // Both bricks broken, the bat's cheer, then the first completion's
  // trophies on their page, OK dimmed until each has been presented.
  picture seen;
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return heart_pixels(p) < 10; }, 60s, &seen))
      << "the level was not won";
  std::this_thread::sleep_for(1s);
  seen = game.pixels();
  keep(seen, "7_achievement");
  // Each page's OK lights up once its trophy has been presented; a click
  // on it dims it for the next trophy or leads to the statistics.
  int pages = 0;
  while (title_pixels(game.pixels()) < 30) {
    ASSERT_LT(pages, 14);
    const int dimmed = ok_brightness(game.pixels());
    ASSERT_TRUE(game.wait_for_picture([&](const picture& p) { return ok_brightness(p) > dimmed + dimmed / 4; }, 30s,
                                      &seen))
        << "OK stayed dimmed on page " << pages;
    const int lit = ok_brightness(seen);
    if (pages == 0) keep(seen, "7_achievement_presented");
    game.move_to_layout(119, 702);
    std::this_thread::sleep_for(100ms);
    game.click();
    ASSERT_TRUE(game.wait_for_picture(
        [&](const picture& p) { return title_pixels(p) > 30 || ok_brightness(p) < (dimmed + lit) / 2; }, 10s));
    ++pages;
  }
  EXPECT_GE(pages, 1) << "no achievement page came";

  // The statistics, row by row; then OK leads to the next level.
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return title_pixels(p) > 30; }, 30s, &seen));
  std::this_thread::sleep_for(4500ms);  // its five rows, one a second
  keep(game.pixels(), "8_statistics");
  game.move_to_layout(495, 500);
  std::this_thread::sleep_for(100ms);
  game.click();
  ASSERT_TRUE(game.wait_for_picture(
      [](const picture& p) { return title_pixels(p) < 5 && heart_pixels(p) > 50 && banner_pixels(p) > 20; }, 30s,
      &seen));
  keep(seen, "9_next_level");

  // Left for the menu: the won level is in the profile.
  game.key(XK_Escape);
  std::this_thread::sleep_for(500ms);
  game.move_to_layout(364, 480);
  std::this_thread::sleep_for(200ms);
  game.click();
  krel::testing::config_stream saved;
  std::string why;
  ASSERT_TRUE(saved_state_shows(game, 15s, saved, why, [](const krel::testing::config_stream& s) {
    return s.profiles.size() == 1 && s.profiles[0].game_interrupted;
  })) << why;
  const auto& p = saved.profiles[0];
  EXPECT_EQ(p.current_level, 2);
  EXPECT_EQ(p.max_level[0], 2);
  EXPECT_GT(p.score, 0);
  EXPECT_NE(p.achievement_mask, 0);
  EXPECT_EQ(p.lives, 3);
}

// The level written where the game looks for it, in the test's run folder.
void write_level(const std::string& path, const krel::level_data& level) {
  const std::vector<std::uint8_t> bytes = krel::encode_level(level);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The finished page's "Congratulations!" in the menu's title colour.
int congratulation_pixels(const picture& p) {
  return count_in(p, 300, 40, 724, 110,
                  [](std::uint32_t c) { return red(c) > 235 && green(c) > 225 && blue(c) > 170 && blue(c) < 230; });
}

TEST_F(game_screen_process, winning_the_last_level_shows_the_finished_page_over_the_winners_and_records_the_run) {
  const std::string run = game.use_own_run_folder();
  ASSERT_FALSE(run.empty());
  // The last level of the sequence made one the ball cannot fail to clear.
  write_level(run + "/data/level/Level80.lev", corridor_level());
  // A profile that has come this far: every trophy earned already, so no
  // trophy page stands between the statistics and the end.
  krel::testing::config_stream state = krel::testing::new_config_stream("Ilse");
  krel::testing::stream_profile& ilse = state.profiles[0];
  ilse.current_level = 80;
  ilse.max_level = {80, 1, 1};
  ilse.score = 52000;
  ilse.achievement_mask = 0x3FFF;
  ilse.game_interrupted = true;
  ilse.last_lost_life_level = 80;
  ilse.projectile_break_level = 79;
  ASSERT_TRUE(krel::testing::write_config_stream(state, game.config_stream_path()));

  start_level_and_launch({"-window", "-log", "-level_name", "level/Level80.lev"});
  if (HasFatalFailure()) return;

  // Won: the statistics, then OK; the run is over, the menu opens on the
  // finished page over the completion scene.
  picture seen;
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return title_pixels(p) > 30; }, 60s, &seen))
      << "no statistics page";
  std::this_thread::sleep_for(4500ms);
  keep(game.pixels(), "10_last_statistics");
  game.move_to_layout(495, 500);
  std::this_thread::sleep_for(100ms);
  game.click();
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return congratulation_pixels(p) > 40; }, 60s, &seen))
      << "no finished page";
  // The scene's winners on their podium take a moment to stand.
  std::this_thread::sleep_for(3s);
  seen = game.pixels();
  keep(seen, "11_game_finished");
  EXPECT_GT(congratulation_pixels(seen), 40);
  const std::string log = game.log_text();
  EXPECT_NE(log.find("SHOW CREDITS!"), std::string::npos) << log;
  EXPECT_NE(log.find("level/menuGameFinished.lev"), std::string::npos) << "the completion scene was not loaded";

  // The switch to the menu saved the completion: the first difficulty
  // finished, the next run harder and from level 1, the score in the table.
  krel::testing::config_stream saved;
  std::string why;
  ASSERT_TRUE(saved_state_shows(game, 15s, saved, why, [](const krel::testing::config_stream& s) {
    return s.profiles.size() == 1 && s.profiles[0].game_complete != 0;
  })) << why;
  const auto& p = saved.profiles[0];
  EXPECT_EQ(p.game_complete, 1);
  EXPECT_EQ(p.difficulty, 1);
  EXPECT_EQ(p.current_level, 1);
  EXPECT_EQ(p.achievement_mask, 0x3FFF);
  ASSERT_FALSE(saved.high_scores.empty());
  EXPECT_EQ(saved.high_scores[0].name, "Ilse");
  EXPECT_GT(saved.high_scores[0].score, 52000);

  // Back leads to the high-score table with the new entry.
  game.move_to_layout(119, 709);
  std::this_thread::sleep_for(100ms);
  game.click();
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return congratulation_pixels(p) < 5; }, 10s));
  std::this_thread::sleep_for(1500ms);
  keep(game.pixels(), "12_scores_after_the_end");
}

// A corridor like corridor_level's, longer and with rows of metal behind
// the glass, so that the first break (after a wait, when a bonus is sure to
// fall rather than a score blob) sends its carrier straight down onto the
// bat while play goes on, and more bricks stay than the few that bring the
// next-level carrier. The scenery is level 1's.
krel::level_data bonus_level(const std::string& run) {
  std::ifstream f(run + "/data/level/Level01.lev", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  krel::level_data level;
  krel::read_level_bytes(bytes.data(), bytes.size(), level);
  const krel::level_data corridor = corridor_level();
  level.outlines = corridor.outlines;
  level.outlines[0].points = {{-1.5f, 0}, {-1.5f, 17}, {1.5f, 17}, {1.5f, 0}};
  level.bricks = corridor.bricks;
  for (krel::level_brick& b : level.bricks) b.placement.position.z = 12;
  for (const float z : {13.2f, 14.4f, 15.6f})
    for (const float x : {-0.6f, 0.6f}) {
      krel::level_brick b = corridor.bricks[0];
      b.class_name = L"metal";
      b.material = L"brick.metal";
      b.texture = L"brick/metal";
      b.placement.position = {x, 0, z};
      level.bricks.push_back(b);
    }
  return level;
}

// The bright span of the bat at the bottom, in layout pixels.
int bat_width(const picture& p) {
  int left = 1024, right = -1;
  for (int ly = 640; ly < 768; ly += 2)
    for (int lx = 0; lx < 1024; lx += 2)
      if (brightness(p.layout_at(lx, ly)) > 600) {
        left = std::min(left, lx);
        right = std::max(right, lx);
      }
  return right >= left ? right - left : 0;
}

// The pale green name a caught bonus shows over the bat (the carriers
// glow bluer).
int pickup_text_pixels(const picture& p) {
  return count_in(p, 200, 520, 824, 740, [](std::uint32_t c) {
    return red(c) > 130 && green(c) > 185 && green(c) > red(c) + 25 && green(c) > blue(c) + 20;
  });
}

// The HUD's first indicator of a running bonus, top right.
int indicator_pixels(const picture& p) {
  return count_in(p, 884, 60, 1000, 180, [](std::uint32_t c) { return brightness(c) > 450; });
}

TEST_F(game_screen_process, a_caught_bonus_shows_its_name_over_the_bat_and_does_what_it_is_for) {
  const std::string run = game.use_own_run_folder();
  ASSERT_FALSE(run.empty());
  write_level(run + "/data/level/Bonus.lev", bonus_level(run));
  ASSERT_TRUE(game.start({"-window", "-log", "-level_name", "level/Bonus.lev"}));
  ASSERT_TRUE(game.find_window());
  skip_start_pictures();
  picture before;
  ASSERT_TRUE(game.wait_for_picture([](const picture& p) { return heart_pixels(p) > 50 && banner_pixels(p) < 5; },
                                    90s, &before));
  for (int i = 0; i < 10; ++i) {
    game.move_by(-30, 0);
    std::this_thread::sleep_for(30ms);
  }
  // Five seconds without a drop: the next brick's is a bonus, not a blob.
  std::this_thread::sleep_for(3s);
  before = game.pixels();
  game.click();

  // Which bonus fell, from the log; then its carrier lands on the bat.
  const std::regex created("Bonus: bonus::k_([a-z_]+[a-z]) created");
  std::smatch m;
  std::string log;
  ASSERT_TRUE(krel::testing::wait_until(
      [&] {
        log = game.log_text();
        return std::regex_search(log, m, created);
      },
      30s))
      << log;
  const std::string kind = m[1];
  ASSERT_NE(kind.rfind("score_blob", 0), 0u) << "a score blob, not a bonus";
  picture caught;
  std::vector<picture> falling;  // the last few frames before the catch
  ASSERT_TRUE(game.wait_for_picture(
      [&](const picture& p) {
        if (pickup_text_pixels(p) > 60) return true;
        falling.push_back(p);
        if (falling.size() > 3) falling.erase(falling.begin());
        return false;
      },
      10s, &caught))
      << kind << " was not caught";
  if (!falling.empty()) keep(falling.front(), "13_bonus_falling");
  keep(caught, "14_bonus_caught");
  std::this_thread::sleep_for(300ms);
  const picture after = game.pixels();
  keep(after, "15_bonus_" + kind);

  // What the bonus is for, where a player sees it.
  static const std::set<std::string> with_indicator{"magnet",      "laser",        "rocket",     "minigun",
                                                    "crazy_balls", "score_magnet", "bat_freeze", "guard_band"};
  if (kind == "extra_life") {
    EXPECT_GT(heart_pixels(after), heart_pixels(before) * 5 / 4) << "no fourth heart";
  } else if (kind == "scale_plus") {
    EXPECT_GT(bat_width(after), bat_width(before) + 10);
  } else if (kind == "scale_minus") {
    EXPECT_LT(bat_width(after), bat_width(before) - 10);
  } else if (with_indicator.count(kind)) {
    EXPECT_GT(indicator_pixels(after), indicator_pixels(before) + 20) << "no indicator of " << kind;
    // Its text ends inside the screen, not cut by the right edge.
    EXPECT_EQ(count_in(after, 1014, 60, 1024, 180,
                       [](std::uint32_t c) { return red(c) > 200 && green(c) > 190 && blue(c) > 130 && blue(c) < 220; }),
              0)
        << "the indicator's text runs off the screen";
  }
  EXPECT_TRUE(game.running());
}

}  // namespace
