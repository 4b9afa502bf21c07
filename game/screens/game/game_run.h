#pragma once
// A run of the game from level to level: the state machine of the game
// screen, its clock and pauses, the fader, and the progress it writes into
// the active profile. The level itself is reached through run_world.
#include <array>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/fader.h"
#include "game/play/common/game_record.h"
#include "game/screens/game/game_state.h"
#include "game/screens/game/pausable_clock.h"
#include "game/screens/game/run_world.h"

namespace krel {
struct saved_state;
struct session_settings;
struct profile;
}  // namespace krel

namespace krel::game {

// The last level of a run; the level after it completes the difficulty.
inline constexpr int last_run_level = 79;
inline constexpr int lives_achievement = 13;

enum class banner_kind { none, start_level, game_over };

struct level_banner {
  banner_kind kind = banner_kind::none;
  int level = 0;
  time_stamp start = 0;  // game time
  bool on = false;
};

class game_run {
 public:
  // Takes lives and score from the active profile.
  game_run(saved_state& state, session_settings& session, run_world& world);
  // The profile's current level, once the world can reach the run.
  void load_first_level();

  void enter(time_stamp now);
  // One frame; true when the run asks to go back to the menu.
  bool update(time_stamp now);

  // Input.
  void on_escape();
  void toggle_pause();
  void focus_lost();
  void popup_answer(bool yes);
  // OK on the statistics page.
  void statistics_ok();
  // OK on the achievement page: presents the next queued one, or, with the
  // queue empty, ends the page for the statistics. False when it ended.
  bool achievement_ok();
  // The achievement page asks for the next one when no presentation runs.
  void show_next_achievement(bool force);

  void set_state(game_state s);
  void queue_achievement(int id);
  void check_high_score();

  game_state state() const { return state_; }
  time_stamp screen_time() const { return screen_time_; }
  time_stamp game_time() const { return game_time_; }
  time_stamp state_start_game() const { return state_start_game_; }
  time_stamp state_start_screen() const { return state_start_screen_; }
  time_stamp level_start() const { return level_start_; }
  time_stamp level_cleared_time() const { return level_cleared_; }
  const game_pause& pause() const { return pause_; }
  const fader& screen_fader() const { return fader_; }
  const level_banner& banner() const { return banner_; }
  void banner_off() { banner_.on = false; }
  play::game_record& record() { return record_; }
  const std::vector<int>& achievement_queue() const { return queue_; }
  // The statistics page's rows revealed so far; cleared by each level load.
  std::array<bool, 5>& reveal() { return reveal_; }
  // Set during the frame in which a level was loaded.
  bool level_loaded_this_frame() const { return level_loaded_; }
  bool lives_reached_ten() const { return lives_reached_ten_; }
  profile& active_profile();
  // The level number the banner and the HUD show: the profile's current
  // level, or for a level named on the command line its own place in the
  // sequence (counting on from there as the profile does) until the next
  // load.
  int shown_level();

 private:
  bool step_state();
  void step_playing();
  bool step_loading_level();
  void level_end_checks();
  void load(int level);
  void advance_profile();
  bool earned(int id);

  saved_state& state_store_;
  session_settings& session_;
  run_world& world_;

  game_state state_ = game_state::intro;
  game_pause pause_;
  fader fader_{0.5f, 0.5f};
  play::game_record record_;
  level_banner banner_;
  std::vector<int> queue_;
  std::array<bool, 5> reveal_{};

  time_stamp screen_start_ = 0;
  time_stamp screen_time_ = 0;
  time_stamp game_time_ = 0;
  time_stamp state_start_game_ = 0;
  time_stamp state_start_screen_ = 0;
  time_stamp level_start_ = 0;
  time_stamp level_cleared_ = 0;

  bool next_level_timer_armed_ = false;
  time_stamp next_level_timer_ = 0;
  bool lives_reached_ten_ = false;
  bool level_loaded_ = false;
  int shown_level_offset_ = 0;
};

}  // namespace krel::game
