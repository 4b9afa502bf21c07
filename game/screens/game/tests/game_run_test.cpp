// The run's state machine over a scripted level and a scripted clock.
#include "game/screens/game/game_run.h"

#include <gtest/gtest.h>

#include "engine/core/testing/log_capture.h"
#include "game/screens/game/tests/scripted_world.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel::game {
namespace {

// The step by which the scripted clock moves, so a wait in a test is exact only to about one
// frame.
constexpr time_stamp frame = one_second / 60;
constexpr time_stamp secs(double s) { return static_cast<time_stamp>(s * static_cast<double>(one_second)); }

// Drives a game_run by hand: a test changes the scripted world, moves time on with step() or
// run_for(), and reads the state back. The members are public because the table tests reach them
// through a game_run_test&, which a derived test class could not do with protected ones.
class game_run_test : public ::testing::Test {
 public:
  void SetUp() override {
    profile p;
    p.name = L"Tester";
    p.lives = 2;
    p.score = 1000;
    p.current_level = 4;
    p.achievement_mask = (1 << 14) - 1;  // none left to earn: the statistics follow the level end
    state.profiles.push_back(p);
    state.active_profile_index = 0;
  }

  // Builds the run and plays its first frame at screen time 0.
  void start() {
    run = std::make_unique<game_run>(state, session, world);
    // The order matters: the level is loaded and the run entered before the first update, which is
    // the one that turns to playing.
    run->load_first_level();
    run->enter(now);
    step();
  }
  bool step() {
    const bool leave = run->update(now);
    // The clock moves after the update, so between steps now is the time of the coming frame and
    // not of the last one.
    now += frame;
    return leave;
  }
  // Frames until the time has passed or the run asks to leave.
  bool run_for(double seconds) {
    // The end is fixed before the loop because each step() moves now.
    const time_stamp end = now + secs(seconds);
    while (now < end)
      if (step()) return true;
    return false;
  }
  profile& player() { return state.active_profile(); }

  // Takes a started run from playing to the statistics page.
  void clear_level() {
    // No bricks and nothing falling take the run to the level end within a few frames; the 3.4 s
    // below outlast the level end's pause of a little over 3 s.
    world.bricks = 0;
    run_for(0.1);
    // A failed ASSERT leaves only this helper, so callers check the state again themselves.
    ASSERT_EQ(run->state(), game_state::level_end);
    run_for(3.4);
  }

  saved_state state;
  // Holds a pointer to the state above, which therefore has to be declared first.
  session_settings session{&state, L""};
  testing::scripted_world world;
  // Declared after the state, session and world it was given, so it is destroyed before them.
  std::unique_ptr<game_run> run;
  // Only step() and tests that write to it directly move this clock.
  time_stamp now = secs(100);
};

TEST_F(game_run_test, construction_loads_the_profiles_level_and_the_first_frame_starts_play) {
  start();
  EXPECT_EQ(world.loaded_levels, std::vector<int>{4});
  EXPECT_EQ(run->state(), game_state::playing);
  EXPECT_EQ(run->record().lives, 2);
  EXPECT_EQ(run->record().score, 1000);
  EXPECT_EQ(run->banner().kind, banner_kind::start_level);
  EXPECT_EQ(run->banner().level, 4);
  EXPECT_TRUE(run->banner().on);
  // The profile counts as interrupted from the first frame of play on, not only once the player
  // leaves.
  EXPECT_TRUE(player().game_interrupted);
  run_for(1.0);
  EXPECT_FLOAT_EQ(run->screen_fader().value(), 1.0f);
}

TEST_F(game_run_test, a_lost_ball_costs_a_life_and_a_new_one_comes_after_three_seconds) {
  log_capture log;
  start();
  world.balls = 0;
  step();
  EXPECT_EQ(run->state(), game_state::ball_lost);
  EXPECT_EQ(run->record().lives, 1);
  EXPECT_EQ(player().last_lost_life_level, 4);
  EXPECT_EQ(world.calls, std::vector<std::string>{"lose_ball"});
  // 2.9 s are just short of the new ball's 3 s, and the 0.2 s after it go just past them.
  run_for(2.9);
  EXPECT_EQ(run->state(), game_state::ball_lost);
  run_for(0.2);
  EXPECT_EQ(run->state(), game_state::playing);
  EXPECT_EQ(world.calls.back(), "new_ball");
  EXPECT_TRUE(log.has("game", "New BALL. Left: 1"));
}

TEST_F(game_run_test, losing_the_last_life_ends_the_game_and_enters_the_high_score) {
  log_capture log;
  // Zero lives still allow the ball in play; losing it takes the count to -1, which ends the game.
  player().lives = 0;
  player().score = 900000;
  start();
  // Only the run's own record gets the higher score. The profile has to receive it by the time the
  // run leaves.
  run->record().score = 950000;
  world.balls = 0;
  step();
  EXPECT_EQ(run->state(), game_state::game_over);
  EXPECT_EQ(run->record().lives, -1);
  EXPECT_EQ(run->banner().kind, banner_kind::game_over);
  EXPECT_TRUE(log.has("game", "GAME OVER"));

  world.falling = true;  // the fade-out waits for falling carriers
  // Five seconds without leaving show that the falling carrier, not a timer, holds the game-over
  // state.
  EXPECT_FALSE(run_for(5.0));
  EXPECT_EQ(run->state(), game_state::game_over);
  // A finished game cannot be continued, so the mark is gone while the game-over state still
  // shows.
  EXPECT_FALSE(player().game_interrupted);
  world.falling = false;
  EXPECT_TRUE(run_for(1.0));
  EXPECT_EQ(state.high_scores[0].name, L"Tester");
  EXPECT_EQ(state.high_scores[0].score, 950000);
  EXPECT_TRUE(session.show_scores);
  EXPECT_EQ(session.high_score_row, 0);
  EXPECT_EQ(player().score, 950000);
  EXPECT_TRUE(log.has("game", "NEW HI-SCORE: 950000"));
}

TEST_F(game_run_test, the_last_ball_and_the_last_brick_in_one_frame_cost_a_life_and_clear_the_level) {
  start();
  world.balls = 0;
  world.bricks = 0;
  step();
  // The cleared level takes precedence over the ball_lost state, yet the life is still charged: 2
  // becomes 1.
  EXPECT_EQ(run->state(), game_state::level_cleared);
  EXPECT_EQ(run->record().lives, 1);
}

TEST_F(game_run_test, a_cleared_level_waits_for_its_carriers_then_shows_the_statistics_and_loads_the_next) {
  log_capture log;
  start();
  world.bricks = 0;
  // A carrier in the air keeps the run in level_cleared; once it is gone, a single step reaches
  // the level end.
  world.falling = true;
  run_for(1.0);
  EXPECT_EQ(run->state(), game_state::level_cleared);
  world.falling = false;
  step();
  EXPECT_EQ(run->state(), game_state::level_end);
  EXPECT_EQ(world.calls, std::vector<std::string>{"finish_level"});
  run_for(3.0);
  EXPECT_EQ(run->state(), game_state::level_end);
  run_for(0.3);
  ASSERT_EQ(run->state(), game_state::statistics);
  EXPECT_TRUE(run->pause().popup_pause());
  EXPECT_TRUE(run->pause().paused());
  // The profile moves on as the statistics open, before level 5 is loaded, so leaving from here on
  // would not lose the won level.
  EXPECT_EQ(player().current_level, 5);
  EXPECT_EQ(player().max_level[0], 5);

  const time_stamp frozen = run->game_time();
  run_for(2.0);
  EXPECT_EQ(run->game_time(), frozen);
  // Set by hand to prove that the next load clears the reveal flags.
  run->reveal()[0] = true;
  run->statistics_ok();
  EXPECT_EQ(run->state(), game_state::loading_level);
  // The load happens at the end of the fade-out: not yet after 0.3 s, but done after 0.7 s.
  run_for(0.3);
  EXPECT_EQ(world.loaded_levels, std::vector<int>{4});  // still fading out
  run_for(0.4);
  EXPECT_EQ(world.loaded_levels, (std::vector<int>{4, 5}));
  EXPECT_EQ(run->state(), game_state::playing);
  EXPECT_FALSE(run->pause().paused());
  EXPECT_FALSE(run->reveal()[0]);
  EXPECT_TRUE(log.has("game", "LOADING LEVEL: 5; Max: 5"));

  // And the run's third level plays on as well: each load lifts the level
  // end's hold on the clock.
  clear_level();
  ASSERT_EQ(run->state(), game_state::statistics);
  run->statistics_ok();
  run_for(0.7);
  EXPECT_EQ(world.loaded_levels, (std::vector<int>{4, 5, 6}));
  const int steps = world.steps;
  const time_stamp played = run->game_time();
  run_for(0.5);
  EXPECT_EQ(run->state(), game_state::playing);
  EXPECT_GT(world.steps, steps);
  EXPECT_GT(run->game_time(), played);
}

// "-level_name level/Level07.lev" with the profile at level 4: the banner
// and the HUD name the level played; the profile is left alone, and the
// next level comes from it as always.
TEST_F(game_run_test, a_level_named_on_the_command_line_shows_its_own_number_until_the_next_load) {
  // The scripted world answers the first load with 7 although the run asks for the profile's level
  // 4.
  world.next_place = 7;
  start();
  EXPECT_EQ(run->banner().level, 7);
  EXPECT_EQ(run->shown_level(), 7);
  EXPECT_EQ(player().current_level, 4);
  clear_level();
  ASSERT_EQ(run->state(), game_state::statistics);
  EXPECT_EQ(player().current_level, 5);
  // The shown number becomes 7 + 1 while the profile goes from 4 to 5, so the two differ until the
  // next load.
  EXPECT_EQ(run->shown_level(), 8);  // counted on from the level played
  run->statistics_ok();
  run_for(0.7);
  EXPECT_EQ(world.loaded_levels, (std::vector<int>{4, 5}));
  EXPECT_EQ(run->banner().level, 5);
  EXPECT_EQ(run->shown_level(), 5);
}

TEST_F(game_run_test, statistics_ok_while_fading_out_does_nothing_more) {
  start();
  clear_level();
  ASSERT_EQ(run->state(), game_state::statistics);
  run->statistics_ok();
  // One frame is needed after the first OK for the fade-out to begin.
  step();
  ASSERT_TRUE(run->screen_fader().fading_out());
  const time_stamp start = run->state_start_screen();
  run->statistics_ok();
  // A second OK must not restart the state's time, on which the running change of level is timed.
  EXPECT_EQ(run->state_start_screen(), start);
}

TEST_F(game_run_test, a_gap_between_frames_advances_game_time_by_half_a_second_at_most) {
  start();
  const time_stamp before = run->game_time();
  now += secs(4.0);
  step();
  // The gap is 4 s and a frame. Only half a second of it reaches the game, and the rest is lost to
  // game time for good.
  EXPECT_EQ(run->game_time() - before, one_second / 2);
  EXPECT_EQ(run->state(), game_state::playing);
}

TEST_F(game_run_test, pause_stops_game_time_in_every_state_and_resumes_unless_the_level_end_holds_it) {
  struct row {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so each gets the fixture as
    // a parameter.
    void (*reach)(game_run_test&);
    game_state state;
    bool held_after_resume;
  };
  const row rows[] = {
      {"playing", [](game_run_test&) {}, game_state::playing, false},
      {"ball_lost", [](game_run_test& t) { t.world.balls = 0; t.step(); }, game_state::ball_lost, false},
      {"level_end", [](game_run_test& t) { t.world.bricks = 0; t.run_for(0.1); }, game_state::level_end, false},
      {"statistics", [](game_run_test& t) { t.clear_level(); }, game_state::statistics, true},
      {"game_over", [](game_run_test& t) { t.run->record().lives = 0; t.world.balls = 0; t.step(); }, game_state::game_over, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The world, the clock and the run are new for each row, but the profile is not reset: its
    // level may carry over, so the rows expect nothing about it.
    world = testing::scripted_world{};
    now = secs(100);
    start();
    r.reach(*this);
    ASSERT_EQ(run->state(), r.state);
    const int steps = world.steps;
    run->toggle_pause();
    EXPECT_TRUE(run->pause().plain());
    const time_stamp frozen = run->game_time();
    run_for(1.0);
    EXPECT_EQ(run->game_time(), frozen);
    EXPECT_EQ(world.steps, steps);
    EXPECT_EQ(run->state(), r.state);
    run->toggle_pause();
    // Time has to pass before the comparison below, or a running clock would look like a held one.
    run_for(0.1);
    EXPECT_EQ(run->pause().paused(), r.held_after_resume);
    // On the statistics page the popup pause is still set, so lifting the plain pause leaves game
    // time where it was.
    EXPECT_EQ(run->game_time() == frozen, r.held_after_resume);
  }
}

TEST_F(game_run_test, escape_opens_the_popup_only_where_the_player_may_leave) {
  struct row {
    const char* name;
    void (*reach)(game_run_test&);
    bool opens;
  };
  // The level_cleared row keeps a carrier falling, since otherwise the run would move on to
  // level_end, where Escape does open the popup.
  const row rows[] = {
      {"playing", [](game_run_test&) {}, true},
      {"ball_lost", [](game_run_test& t) { t.world.balls = 0; t.step(); }, true},
      {"level_cleared", [](game_run_test& t) { t.world.bricks = 0; t.world.falling = true; t.step(); }, false},
      {"level_end", [](game_run_test& t) { t.world.bricks = 0; t.run_for(0.1); }, true},
      {"statistics", [](game_run_test& t) { t.clear_level(); }, false},
      {"loading_level", [](game_run_test& t) { t.clear_level(); t.run->statistics_ok(); }, false},
      {"game_over", [](game_run_test& t) { t.run->record().lives = 0; t.world.balls = 0; t.step(); }, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    world = testing::scripted_world{};
    now = secs(100);
    start();
    r.reach(*this);
    const game_state before = run->state();
    run->on_escape();
    EXPECT_EQ(run->pause().popup_open(), r.opens);
    // Checked only for an open popup, because the statistics page is paused without one.
    if (r.opens) {
      EXPECT_TRUE(run->pause().paused());
    }
    EXPECT_EQ(run->state(), before);
  }
}

TEST_F(game_run_test, the_clock_follows_the_pause_popup_and_popup_pause_together) {
  start();
  run->toggle_pause();
  // Escape does one thing at a time: under a plain pause it only lifts that pause, and a second
  // press opens the popup.
  run->on_escape();  // clears the plain pause, opens nothing
  EXPECT_FALSE(run->pause().paused());
  run->on_escape();
  EXPECT_TRUE(run->pause().popup_open());
  run->toggle_pause();
  run->toggle_pause();  // the plain pause ends, the popup still holds the game
  EXPECT_TRUE(run->pause().paused());
  const time_stamp frozen = run->game_time();
  run_for(0.5);
  EXPECT_EQ(run->game_time(), frozen);
  run->on_escape();  // closes the popup
  EXPECT_FALSE(run->pause().popup_open());
  EXPECT_FALSE(run->pause().paused());
  run_for(0.5);
  EXPECT_GT(run->game_time(), frozen);
}

TEST_F(game_run_test, the_popup_answers_lead_back_to_play_or_out_to_the_menu) {
  start();
  run->on_escape();
  run->popup_answer(false);
  EXPECT_FALSE(run->pause().paused());
  EXPECT_EQ(run->state(), game_state::playing);

  run->on_escape();
  run->popup_answer(true);
  EXPECT_FALSE(run->pause().popup_open());
  EXPECT_EQ(run->state(), game_state::quit_to_menu);
  // YES starts a way out that takes time: 0.4 s are too short for it, and the next second is
  // enough.
  EXPECT_FALSE(run_for(0.4));
  EXPECT_TRUE(run_for(1.0));
  // Unlike a lost game, a run left for the menu stays marked as interrupted and does not bring up
  // the scores.
  EXPECT_TRUE(player().game_interrupted);
  EXPECT_FALSE(session.show_scores);
}

TEST_F(game_run_test, a_focus_loss_pauses_like_the_pause_key) {
  start();
  run->focus_lost();
  EXPECT_TRUE(run->pause().plain());
  EXPECT_TRUE(run->pause().paused());
  run->on_escape();
  EXPECT_FALSE(run->pause().paused());
}

TEST_F(game_run_test, completing_the_last_level_raises_the_difficulty_once) {
  struct row {
    const char* name;
    int difficulty;
    int game_complete;
    bool leaves;
    int difficulty_after;
    int game_complete_after;
    const char* log_line;
  };
  // Completing a difficulty sets the bit 1 << difficulty and raises the difficulty by one, up to
  // 2: from 1 with bits 1 the result is 2 with bits 1 | 2 = 3, and at 2 with bits 3 it is 2 with
  // bits 7. In these rows the run leaves for the credits only if no bit was set before; otherwise
  // it goes on at level 1.
  const row rows[] = {
      {"first completion, Normal", 0, 0, true, 1, 1, "SHOW CREDITS!"},
      {"Hard, Normal done before", 1, 1, false, 2, 3, "Game finished (again)"},
      {"Insane stays Insane", 2, 3, false, 2, 7, "Game finished (again)"},
      {"Hard first, Normal never done", 1, 0, true, 2, 2, "SHOW CREDITS!"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new capture for each row keeps the lines of an earlier row from satisfying this one.
    log_capture log;
    world = testing::scripted_world{};
    // Clears game_finished, which a row that left has set.
    session = session_settings{&state, L""};
    now = secs(100);
    player() = profile{};
    player().name = L"Tester";
    player().achievement_mask = (1 << 14) - 1;
    player().lives = 3;
    player().current_level = last_run_level;
    player().difficulty = r.difficulty;
    player().game_complete = r.game_complete;
    start();
    clear_level();
    ASSERT_EQ(run->state(), game_state::statistics);
    run->statistics_ok();
    EXPECT_EQ(run_for(1.0), r.leaves);
    EXPECT_EQ(player().difficulty, r.difficulty_after);
    EXPECT_EQ(player().game_complete, r.game_complete_after);
    EXPECT_EQ(session.game_finished, r.leaves);
    EXPECT_TRUE(player().game_interrupted);
    EXPECT_TRUE(log.has("game", r.log_line));
    if (!r.leaves) {
      EXPECT_EQ(world.loaded_levels.back(), 1);
      EXPECT_TRUE(log.has("game", "LOADING LEVEL: 1;"));
      EXPECT_EQ(run->state(), game_state::playing);
    }
  }
}

TEST_F(game_run_test, next_level_carriers_fall_every_three_and_a_half_seconds_with_five_bricks_or_fewer) {
  start();
  world.bricks = 6;
  run_for(5.0);
  EXPECT_TRUE(world.carrier_drops.empty());
  world.bricks = 5;
  step();
  // Game time at the first frame with five bricks, when the timer starts; the drop is measured
  // from here.
  const time_stamp armed = run->game_time();
  run_for(3.4);
  EXPECT_TRUE(world.carrier_drops.empty());
  run_for(0.2);
  ASSERT_EQ(world.carrier_drops.size(), 1u);
  EXPECT_GE(world.carrier_drops[0] - armed, secs(3.5));
  // Losing the ball pauses the drops but does not disarm the timer.
  world.balls = 0;
  step();
  // Counted from the arming, the first drop comes at about 3.5 s and the second is due at about 7
  // s. The ball is lost near 3.6 s, so these 3.2 s end near 6.8 s: the new ball is in play, but no
  // drop is due yet.
  run_for(3.2);
  EXPECT_EQ(world.carrier_drops.size(), 1u);
  EXPECT_EQ(run->state(), game_state::playing);
  run_for(0.4);
  // A timer armed again with the new ball would not have fired before about 10 s.
  EXPECT_EQ(world.carrier_drops.size(), 2u);
}

TEST_F(game_run_test, earned_achievements_are_presented_last_queued_first_then_the_statistics) {
  player().current_level = 20;
  // 20 - 17 makes three clean levels, which is what earns 11.
  player().last_lost_life_level = 17;
  player().achievement_mask = 0;
  start();
  clear_level();
  // 1 (level 20), 10 (no other carriers) and 11 (three levels without a loss).
  ASSERT_EQ(run->state(), game_state::achievement);
  EXPECT_EQ(run->achievement_queue(), (std::vector<int>{1, 10, 11}));
  // Takes the back of the queue, so 11 comes before 10 and 1.
  run->show_next_achievement(false);
  EXPECT_EQ(world.presented, std::vector<int>{11});
  run->show_next_achievement(false);  // a presentation runs
  EXPECT_EQ(world.presented.size(), 1u);
  // True means that another achievement followed; the last OK returns false and opens the
  // statistics instead.
  EXPECT_TRUE(run->achievement_ok());
  EXPECT_TRUE(run->achievement_ok());
  EXPECT_EQ(world.presented, (std::vector<int>{11, 10, 1}));
  EXPECT_EQ(player().achievement_mask, (1 << 1) | (1 << 10) | (1 << 11));
  EXPECT_FALSE(run->achievement_ok());
  EXPECT_EQ(run->state(), game_state::statistics);
  EXPECT_EQ(player().current_level, 21);
}

TEST_F(game_run_test, a_projectile_break_and_ten_lives_are_remembered) {
  player().achievement_mask = 0;
  start();
  world.projectile_break = true;
  run->record().lives = 10;
  step();
  // The level in play is stored and not just a flag, so a later level can tell the break was not
  // its own.
  EXPECT_EQ(player().projectile_break_level, 4);
  // The count is set on the record directly; the next update notices it and keeps the fact for the
  // level end.
  EXPECT_TRUE(run->lives_reached_ten());
}

}  // namespace
}  // namespace krel::game
