#pragma once
// A fade value between 0 (invisible) and 1 (fully shown) from a start time
// and the lengths of the fade-in and the fade-out. Owners update it once per
// frame; "finished" is a query about the time of the last update.
#include "engine/core/clock.h"

namespace krel {

class fader {
 public:
  fader(float in_duration, float out_duration);

  void update(time_stamp now);
  // Turning round mid-fade carries the elapsed time over rather than the
  // value, so the value jumps: at 0.2 of a 1 s fade-in, a 1 s fade-out
  // starts at 0.8.
  void set_direction(bool fading_out, time_stamp now);
  bool in_finished() const;
  bool out_finished() const;

  float value() const { return value_; }
  bool fading_out() const { return fading_out_; }
  float in_duration() const { return in_duration_; }
  float out_duration() const { return out_duration_; }
  time_stamp now() const { return now_; }
  time_stamp start() const { return start_; }

 private:
  bool fading_out_ = false;
  float in_duration_;
  float out_duration_;
  float value_ = 0.0f;
  time_stamp now_ = 0;
  time_stamp start_ = 0;
};

}  // namespace krel
