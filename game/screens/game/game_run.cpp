/*
 * Runs one game as a state machine: each update turns screen time into game time, lets the state
 * act, and then steps the world unless the game is paused. A level goes from intro to playing,
 * level_cleared, level_end, perhaps achievement, then statistics and loading_level, with ball_lost
 * and game_over branching off from playing. Lives and score are kept in record_ during play and
 * copied to the profile when statistics is entered or the next level is loaded. Game time stops in
 * a pause while screen time runs on, so waits in play use the first and fades the second.
 */
#include "game/screens/game/game_run.h"

#include <algorithm>

#include "engine/core/log/log.h"
#include "game/achievements/achievement_checks.h"
#include "game/session/session_settings.h"
#include "game/state/high_scores.h"
#include "game/state/saved_state.h"

namespace krel::game {

namespace {

constexpr time_stamp seconds(double s) { return static_cast<time_stamp>(s * static_cast<double>(one_second)); }

constexpr time_stamp max_frame_step = one_second / 2;
constexpr time_stamp ball_lost_wait = 3 * one_second;
constexpr time_stamp game_over_wait = 3 * one_second;
constexpr time_stamp level_end_wait = seconds(3.25);
constexpr time_stamp next_level_carrier_period = seconds(3.5);

}  // namespace

game_run::game_run(saved_state& state, session_settings& session, run_world& world)
    : state_store_(state), session_(session), world_(world) {
  const profile& p = state_store_.active_profile();
  record_.lives = p.lives;
  record_.score = p.score;
  record_.level_start_score = 0;
}

void game_run::load_first_level() { load(active_profile().current_level); }

profile& game_run::active_profile() { return state_store_.active_profile(); }

int game_run::shown_level() { return active_profile().current_level + shown_level_offset_; }

bool game_run::earned(int id) { return (active_profile().achievement_mask & (1 << id)) != 0; }

void game_run::enter(time_stamp now) {
  pause_.reset();
  screen_start_ = now;
  screen_time_ = 0;
  game_time_ = 0;
  level_start_ = 0;
  // Stamps the state with the times above, so they must be zeroed first.
  set_state(game_state::intro);
  active_profile().game_interrupted = true;
}

bool game_run::update(time_stamp now) {
  level_loaded_ = false;
  const time_stamp since_start = now - screen_start_;
  // A stall (a window drag, a load) must not make the balls jump.
  if (!pause_.paused()) {
    const time_stamp d = since_start - screen_time_;
    // A frame of 2 s skips 1.5 s, so game time moves on by 0.5 s.
    if (d >= max_frame_step) pause_.clock().skip(d - max_frame_step);
  }
  screen_time_ = since_start;
  game_time_ = pause_.clock().time(screen_time_);

  // Runs before world_.step, so a pause set by the state holds the world in the same frame.
  const bool leave = step_state();

  if (!pause_.paused()) world_.step(game_time_);
  if (world_.projectile_destroyed_brick()) active_profile().projectile_break_level = active_profile().current_level;
  // Remembered at once, because lives may fall again before the checks at the level's end.
  if (!earned(lives_achievement) && record_.lives == 10) lives_reached_ten_ = true;

  if (!level_loaded_) fader_.update(screen_time_);
  return leave;
}

// Entering statistics also moves the profile to the next level, so a second entry for the same
// level would skip one.
void game_run::set_state(game_state s) {
  state_ = s;
  state_start_game_ = game_time_;
  state_start_screen_ = screen_time_;
  if (s == game_state::statistics) advance_profile();
}

void game_run::advance_profile() {
  profile& p = active_profile();
  p.lives = record_.lives;
  p.score = record_.score;
  p.current_level += 1;
  const int d = std::clamp(p.difficulty, 0, 2);
  p.max_level[static_cast<std::size_t>(d)] = std::max(p.max_level[static_cast<std::size_t>(d)], p.current_level);
}

bool game_run::step_state() {
  profile& p = active_profile();
  switch (state_) {
    case game_state::intro:
      fader_.set_direction(false, screen_time_);
      banner_ = {banner_kind::start_level, shown_level(), game_time_, true};
      state_ = game_state::playing;
      return false;
    case game_state::playing:
      step_playing();
      return false;
    case game_state::loading_level:
      return step_loading_level();
    case game_state::level_cleared:
      if (world_.carriers_falling()) return false;
      world_.finish_level();
      set_state(game_state::level_end);
      return false;
    case game_state::level_end:
      if (world_.carriers_falling() || game_time_ - state_start_game_ < level_end_wait) return false;
      // Must come before statistics is entered, since that raises current_level, which the checks
      // compare.
      level_end_checks();
      // Game time stays stopped through the pages and the fade-out.
      pause_.set_popup_pause(true, screen_time_);
      if (queue_.empty())
        set_state(game_state::statistics);
      else
        set_state(game_state::achievement);
      return false;
    case game_state::statistics:
      return false;
    case game_state::ball_lost:
      if (game_time_ - state_start_game_ < ball_lost_wait) return false;
      set_state(game_state::playing);
      world_.new_ball();
      KREL_LOG(log_game(), "New BALL. Left: " << record_.lives);
      return false;
    case game_state::achievement:
      world_.update_achievement(screen_time_);
      return false;
    case game_state::game_over:
      p.game_interrupted = false;
      if (fader_.in_finished() && !world_.carriers_falling() && game_time_ - state_start_game_ >= game_over_wait) {
        check_high_score();
        fader_.set_direction(true, screen_time_);
      }
      return fader_.out_finished();
    case game_state::quit_to_menu:
      p.game_interrupted = true;
      if (fader_.in_finished()) fader_.set_direction(true, screen_time_);
      return fader_.out_finished();
    case game_state::finished:
      return true;
  }
  return false;
}

void game_run::step_playing() {
  profile& p = active_profile();
  if (world_.balls_in_play() == 0) {
    p.last_lost_life_level = p.current_level;
    record_.lives -= 1;
    world_.lose_ball();
    // state_ is set directly below, without set_state, so the times are stamped here.
    state_start_game_ = game_time_;
    state_start_screen_ = screen_time_;
    // Lives counts the balls still in reserve: going from 1 to 0 plays on, from 0 to -1 ends the
    // game.
    if (record_.lives < 0) {
      banner_ = {banner_kind::game_over, shown_level(), game_time_, true};
      KREL_LOG(log_game(), "GAME OVER");
      state_ = game_state::game_over;
      return;
    }
    state_ = game_state::ball_lost;
  }
  // When the last ball and the last brick go in one frame, this replaces ball_lost: the life is
  // spent, but the level ends.
  if (world_.bricks_left() == 0) {
    level_cleared_ = game_time_;
    set_state(game_state::level_cleared);
  }
  // A few bricks left: a next-level carrier now and then, so the player is
  // not stuck hunting the last one.
  const int bricks = world_.bricks_left();
  // Armed once until the next load; from then on a carrier is due every 3.5 s of game time while
  // playing.
  if (!next_level_timer_armed_ && bricks >= 1 && bricks <= 5 && world_.balls_in_play() > 0) {
    next_level_timer_armed_ = true;
    next_level_timer_ = game_time_;
  }
  if (next_level_timer_armed_ && game_time_ - next_level_timer_ >= next_level_carrier_period) {
    next_level_timer_ = game_time_;
    world_.drop_next_level_carrier(game_time_);
  }
}

bool game_run::step_loading_level() {
  // The first pass turns the fader to black and later passes wait below until it is done, so the
  // load stays hidden.
  if (fader_.in_finished()) {
    fader_.set_direction(true, screen_time_);
    return false;
  }
  if (!fader_.out_finished()) return false;
  profile& p = active_profile();
  if (p.current_level > last_run_level) {
    check_high_score();
    p.lives = record_.lives;
    p.game_interrupted = true;
    // This and the bit below need the values from before the change: finishing difficulty 1 sets
    // the value 2, then moves on to difficulty 2.
    const bool first_completion = (p.game_complete & 1) == 0;
    p.game_complete |= 1 << p.difficulty;
    p.difficulty = std::min(p.difficulty + 1, 2);
    if (first_completion) {
      // The menu shows the finished page and starts the profile over.
      KREL_LOG(log_game(), "SHOW CREDITS!");
      session_.game_finished = true;
      return true;
    }
    KREL_LOG(log_game(), "Game finished (again)");
    p.current_level = 1;
  }
  p.lives = record_.lives;
  p.score = record_.score;
  KREL_LOG(log_game(), "LOADING LEVEL: " << p.current_level << "; Max: " << p.max_level[0]);
  load(p.current_level);
  world_.step(game_time_);
  return false;
}

// Also lifts the popup pause set at the last level's end. A caller with a newer score must write
// it to the profile first, as it becomes level_start_score.
void game_run::load(int level) {
  reveal_ = {};
  // If level 11 comes back as 12, the offset is 1 and shown_level adds it.
  shown_level_offset_ = world_.load_level(level) - level;
  pause_.set_popup_pause(false, screen_time_);
  banner_.on = false;
  next_level_timer_armed_ = false;
  level_start_ = game_time_;
  record_.level_start_score = active_profile().score;
  set_state(game_state::intro);
  level_loaded_ = true;
}

void game_run::level_end_checks() {
  const profile& p = active_profile();
  const carrier_counts c = world_.counts();
  level_end_facts f;
  f.lives_reached_ten = lives_reached_ten_;
  f.current_level = p.current_level;
  f.last_lost_life_level = p.last_lost_life_level;
  f.score = record_.score;
  f.others_caught = c.others_caught;
  f.others_dropped = c.others_dropped;
  f.blobs_caught = c.blobs_caught;
  f.blobs_dropped = c.blobs_dropped;
  // The presentation goes through the world, so only the checks are taken.
  krel::achievement_queue checks;
  checks.queue_level_end(f, p.achievement_mask);
  for (int id : checks.ids()) queue_achievement(id);
}

void game_run::queue_achievement(int id) {
  if (!earned(id)) queue_.push_back(id);
}

// Takes from the back, so the id queued last is shown first, and marks it earned as it is shown.
// An id queued twice is therefore dropped the second time. With force it does not wait for the
// page now up.
void game_run::show_next_achievement(bool force) {
  while ((world_.achievement_finished() || force) && !queue_.empty()) {
    const int id = queue_.back();
    queue_.pop_back();
    if (earned(id)) continue;
    active_profile().achievement_mask |= 1 << id;
    world_.present_achievement(id, screen_time_);
    world_.update_achievement(screen_time_);
    return;
  }
}

// Returns false when the queue is empty and statistics has begun.
bool game_run::achievement_ok() {
  if (queue_.empty()) {
    set_state(game_state::statistics);
    return false;
  }
  show_next_achievement(true);
  return true;
}

// A row at or past k_high_score_rows means the score did not make the table.
void game_run::check_high_score() {
  profile& p = active_profile();
  p.score = record_.score;
  const std::size_t row = add_high_score(state_store_, p.name, p.score);
  if (row < k_high_score_rows) {
    session_.show_scores = true;
    session_.high_score_row = static_cast<std::int32_t>(row);
    KREL_LOG(log_game(), "NEW HI-SCORE: " << p.score);
  }
}

// One press ends a plain pause, the next closes the popup, and with neither it opens the popup, in
// the states listed.
void game_run::on_escape() {
  if (pause_.plain()) {
    pause_.set_plain(false, screen_time_);
  } else if (pause_.popup_open()) {
    pause_.set_popup_open(false, screen_time_);
  } else if (state_ == game_state::intro || state_ == game_state::playing || state_ == game_state::level_end ||
             state_ == game_state::ball_lost || state_ == game_state::quit_to_menu) {
    pause_.set_popup_open(true, screen_time_);
  }
}

void game_run::toggle_pause() { pause_.set_plain(!pause_.plain(), screen_time_); }

// Sets rather than toggles, so losing focus during a pause does not resume play.
void game_run::focus_lost() { pause_.set_plain(true, screen_time_); }

// Both popup flags go, whatever the answer, so the pause that level_end set is lifted too. A yes
// during a fade-out does not change the state.
void game_run::popup_answer(bool yes) {
  pause_.set_popup_open(false, screen_time_);
  pause_.set_popup_pause(false, screen_time_);
  if (yes && !fader_.fading_out()) set_state(game_state::quit_to_menu);
}

// The state test lets a second press do nothing, as the first has already moved on to
// loading_level.
void game_run::statistics_ok() {
  if (state_ == game_state::statistics && !fader_.fading_out()) set_state(game_state::loading_level);
}

}  // namespace krel::game
