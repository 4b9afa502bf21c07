/*
 * Derives the fade value from the time since start_, so changing direction works by moving start_.
 */
#include "engine/core/fader.h"

namespace krel {

namespace {

time_stamp seconds_to_stamp_truncated(double seconds) { return static_cast<time_stamp>(seconds * 4294967296.0); }

time_stamp add(time_stamp a, time_stamp b) {
  return static_cast<time_stamp>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

fader::fader(float in_duration, float out_duration) : in_duration_(in_duration), out_duration_(out_duration) {}

void fader::update(time_stamp now) {
  now_ = now;
  const double t = elapsed_seconds(start_, now_);
  // Elapsed time is never negative, so a zero duration takes the finished branch and is not
  // divided by.
  if (!fading_out_)
    value_ = t >= in_duration_ ? 1.0f : static_cast<float>(t) * (1.0f / in_duration_);
  else
    value_ = t >= out_duration_ ? 0.0f : 1.0f - static_cast<float>(t) * (1.0f / out_duration_);
}

bool fader::in_finished() const { return !fading_out_ && elapsed_seconds(start_, now_) >= in_duration_; }

bool fader::out_finished() const { return fading_out_ && elapsed_seconds(start_, now_) >= out_duration_; }

void fader::set_direction(bool fading_out, time_stamp now) {
  // Judged by the last update and the old direction, so fading_out_ changes only afterwards.
  // Repeating the current direction restarts a finished fade.
  if (in_finished() || out_finished()) {
    start_ = now;
  } else if (!fading_out_) {
    // At 0.25 of a 2 s fade-in, start_ lands 0.5 s back; a 1 s fade-out then begins at 0.5.
    start_ = add(now, -seconds_to_stamp_truncated(static_cast<double>(value_) * in_duration_));
  } else {
    start_ = add(now, seconds_to_stamp_truncated((static_cast<double>(value_) - 1.0) * out_duration_));
  }
  fading_out_ = fading_out;
  update(now);
}

}  // namespace krel
