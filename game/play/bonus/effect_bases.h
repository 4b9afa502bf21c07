#pragma once
// The two shapes most bonus effects take: one that acts once when caught,
// and one that lasts a number of seconds of game time.
#include "engine/core/clock.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

inline constexpr int group_ball_on_bat = 0x1;
inline constexpr int group_magnet = 0x10000;
inline constexpr int group_weapons = 0x20000;
inline constexpr int group_bat_freeze = 0x400000;
inline constexpr int group_crazy_balls = 0x800000;
inline constexpr int group_score_magnet = 0x1000000;
inline constexpr int group_guard_band = 0x2000000;
inline constexpr int group_lightning = 0x4000000;
// These two masks match no group: score and speed changes displace nothing.
inline constexpr int mask_score_modifier = 0x80000;
inline constexpr int mask_ball_speed_modifier = 0x200000;

inline time_stamp seconds_to_time(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

// Acts in activate(on) at pick-up and is dropped in the next step.
class instant_effect : public bonus_effect {
 public:
  void start(time_stamp) override {}
  void on_button(time_stamp, bool) override {}
  void update(const camera_matrices&, time_stamp) override {}
  void draw(const camera_matrices&) override {}
  bool is_finished() override { return true; }
  int flags() override { return flag_no_buttons | flag_activate_on_pick_up; }
  int group() override { return 0; }
  int displaced() override { return 0; }
};

class timed_effect : public bonus_effect {
 public:
  explicit timed_effect(float seconds) : duration(seconds) {}
  void start(time_stamp now) override {
    start_time = now;
    elapsed = 0;
  }
  void on_button(time_stamp, bool) override {}
  void update(const camera_matrices&, time_stamp now) override { elapsed = now - start_time; }
  void draw(const camera_matrices&) override {}
  bool is_finished() override { return time_to_seconds(elapsed) >= duration; }
  int flags() override { return flag_activate_on_pick_up; }
  float remaining() const {
    const float r = duration - static_cast<float>(time_to_seconds(elapsed));
    return r > 0.0f ? r : 0.0f;
  }
  // A newcomer of the same group hands over its time, and so does the one
  // it displaces: both ends add the other's remaining seconds.
  void add_remaining_of(bonus_effect* other) {
    if (auto* t = dynamic_cast<timed_effect*>(other)) duration += t->remaining();
  }

  float duration;
  time_stamp start_time = 0;
  time_stamp elapsed = 0;
};

}  // namespace krel::play
