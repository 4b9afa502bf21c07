#pragma once
// Game time: screen time less the time spent paused.
#include "engine/core/clock.h"

namespace krel::game {

class pausable_clock {
 public:
  void reset();
  // Pausing a paused clock and resuming a running one change nothing.
  void pause(time_stamp screen_time);
  void resume(time_stamp screen_time);
  // Game time lost on purpose (a frame gap cut short).
  void skip(time_stamp span) { accumulated_ += span; }
  bool paused() const { return paused_; }
  time_stamp time(time_stamp screen_time) const;

 private:
  bool paused_ = false;
  time_stamp pause_start_ = 0;
  time_stamp accumulated_ = 0;
};

// The three reasons to stop the game. They are kept apart because each is
// set and cleared by different events, but the clock follows their union, so
// it can never run behind an open popup nor stay stopped with none set.
class game_pause {
 public:
  void reset() { *this = game_pause{}; }
  // Pause/Space or a lost focus; the pause overlay shows.
  void set_plain(bool on, time_stamp screen_time);
  // Held from the level end through its pages until the next level.
  void set_popup_pause(bool on, time_stamp screen_time);
  // The return-to-menu popup.
  void set_popup_open(bool on, time_stamp screen_time);

  bool plain() const { return plain_; }
  bool popup_pause() const { return popup_pause_; }
  bool popup_open() const { return popup_open_; }
  bool paused() const { return clock_.paused(); }
  pausable_clock& clock() { return clock_; }
  const pausable_clock& clock() const { return clock_; }

 private:
  void sync(time_stamp screen_time);

  bool plain_ = false;
  bool popup_pause_ = false;
  bool popup_open_ = false;
  pausable_clock clock_;
};

}  // namespace krel::game
