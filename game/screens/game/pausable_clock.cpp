/*
 * Turns screen time into game time by taking off the finished pauses and the one still running,
 * with sync() merging the reasons to pause.
 */
#include "game/screens/game/pausable_clock.h"

namespace krel::game {

void pausable_clock::reset() { *this = pausable_clock{}; }

void pausable_clock::pause(time_stamp screen_time) {
  if (paused_) return;
  paused_ = true;
  pause_start_ = screen_time;
}

void pausable_clock::resume(time_stamp screen_time) {
  if (!paused_) return;
  paused_ = false;
  accumulated_ += screen_time - pause_start_;
}

time_stamp pausable_clock::time(time_stamp screen_time) const {
  time_stamp t = screen_time - accumulated_;
  // The running pause is not in accumulated_ yet. Paused at 10 with 2 accumulated, every later
  // screen time gives 8; resumed at 15, accumulated_ is 7 and 15 still gives 8.
  if (paused_) t -= screen_time - pause_start_;
  return t;
}

void game_pause::set_plain(bool on, time_stamp screen_time) {
  plain_ = on;
  sync(screen_time);
}

void game_pause::set_popup_pause(bool on, time_stamp screen_time) {
  popup_pause_ = on;
  sync(screen_time);
}

void game_pause::set_popup_open(bool on, time_stamp screen_time) {
  popup_open_ = on;
  sync(screen_time);
}

void game_pause::sync(time_stamp screen_time) {
  if (plain_ || popup_pause_ || popup_open_)
    clock_.pause(screen_time);
  else
    clock_.resume(screen_time);
}

}  // namespace krel::game
