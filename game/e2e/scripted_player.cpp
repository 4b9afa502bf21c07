#include "game/e2e/scripted_player.h"

#include "game/e2e/game_pages.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace krel::e2e {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

namespace {

// The bat's rail is 600 pointer pixels long: a pixel of pointer motion is
// a unit of the game's bat position.
constexpr int rail_units = 600;
constexpr int calibration_step = 100;
constexpr int max_step_units = 45;

}  // namespace

bool click_until_gone(testing::game_process& game, int lx, int ly,
                      const std::function<bool(const testing::picture&)>& still_there, int attempts) {
  for (int i = 0; i < attempts; ++i) {
    game.move_to_layout(lx + i % 2, ly);
    std::this_thread::sleep_for(700ms);
    game.button(true);
    std::this_thread::sleep_for(120ms);
    game.button(false);
    if (game.wait_for_picture([&](const testing::picture& p) { return !still_there(p); }, 3s)) return true;
  }
  return false;
}

bool dismiss_achievements(testing::game_process& game, std::chrono::milliseconds limit) {
  const auto end = clock_type::now() + limit;
  while (clock_type::now() < end) {
    if (!shows_achievement_page(game.pixels())) return true;
    game.move_to_layout(119, 709);
    std::this_thread::sleep_for(1500ms);
    game.button(true);
    std::this_thread::sleep_for(120ms);
    game.button(false);
    std::this_thread::sleep_for(500ms);
  }
  return !shows_achievement_page(game.pixels());
}

scripted_player::scripted_player(testing::game_process& game, unsigned seed) : game_(game), random_(seed) {}

void scripted_player::note(const std::string& line) {
  if (journal_.size() < 400) journal_.push_back(line);
}

// While the game holds the mouse it reads relative motion only. A move
// left by more than the rail puts the bat at its left end, from where
// the sum of the moves is the bat's position.
void scripted_player::home() {
  game_.move_by(-rail_units - 200, 0);
  std::this_thread::sleep_for(100ms);
  units_ = 0;
  commands_.assign(1, {clock_type::now(), 0});
}

// In play the game takes the mouse for itself on a click and reads only
// relative motion from then on; the right button launches nothing.
void scripted_player::take_mouse() {
  game_.click(3);
  std::this_thread::sleep_for(200ms);
}

void scripted_player::move_bat_to_units(int units) {
  units = std::clamp(units, 0, rail_units);
  if (units != units_) game_.move_by(units - units_, 0);
  units_ = units;
  const auto now = clock_type::now();
  if (commands_.empty() || commands_.back().second != units) commands_.emplace_back(now, units);
  while (commands_.size() > 1 && now - commands_.front().first > 600ms) commands_.erase(commands_.begin());
}

float scripted_player::bat_x_for_units(float units) const {
  const float f = std::clamp(units / float(calibration_step), 0.0f, float(calibration_.size() - 1));
  const std::size_t i = std::min(std::size_t(f), calibration_.size() - 2);
  const float t = f - float(i);
  return calibration_[i] + (calibration_[i + 1] - calibration_[i]) * t;
}

float scripted_player::units_for_bat_x(float x) const {
  // The calibration rises with the units (checked when it is taken).
  if (x <= calibration_.front()) return 0.0f;
  for (std::size_t i = 0; i + 1 < calibration_.size(); ++i) {
    if (x <= calibration_[i + 1]) {
      const float span = calibration_[i + 1] - calibration_[i];
      return float(calibration_step) * (float(i) + (span > 0 ? (x - calibration_[i]) / span : 0.0f));
    }
  }
  return float(rail_units);
}

bool scripted_player::calibrate(std::chrono::milliseconds limit) {
  pointer_y_ = game_.height() / 2;
  const auto end = clock_type::now() + limit;
  // The bat must hold still for a while: the start pictures and the
  // loading screen come first, and the level fades in.
  int steady = 0;
  float seen_at = -100;
  while (clock_type::now() < end && steady < 6) {
    last_ = game_.pixels();
    const std::optional<blob> bat = look_at_play(last_).bat;
    if (bat && std::fabs(bat->centre_x() - seen_at) < 3) {
      ++steady;
    } else {
      steady = 0;
    }
    seen_at = bat ? bat->centre_x() : -100;
    std::this_thread::sleep_for(100ms);
  }
  if (steady < 6) {
    note("no bat seen");
    return false;
  }
  take_mouse();
  for (int attempt = 0; attempt < 3; ++attempt) {
    home();
    calibration_.clear();
    for (int u = 0; u <= rail_units; u += calibration_step) {
      move_bat_to_units(u);
      // The bat (and the camera following it) must settle; a slow frame
      // rate under load shows the old place for a while, so the place
      // must hold over three looks well apart.
      std::this_thread::sleep_for(400ms);
      float x = -1;
      int same = 0;
      for (int k = 0; k < 30 && same < 3; ++k) {
        last_ = game_.pixels();
        const play_view view = look_at_play(last_);
        const float seen = view.bat ? view.bat->centre_x() : -1;
        same = seen >= 0 && std::fabs(seen - x) <= 1.0f ? same + 1 : 1;
        x = seen;
        if (view.bat) {
          // The ball meets the bat about half a bat's height above its
          // lower edge (a resting ball makes the patch taller).
          bat_row_ = float(view.bat->bottom) - 14.0f * float(game_.height()) / 750.0f;
        }
        std::this_thread::sleep_for(150ms);
      }
      calibration_.push_back(x);
    }
    bool rising = true;
    for (std::size_t i = 1; i < calibration_.size(); ++i) rising = rising && calibration_[i] > calibration_[i - 1] + 2;
    std::string line = "calibration:";
    for (float x : calibration_) line += " " + std::to_string(int(x));
    note(line);
    if (rising) return true;
  }
  return false;
}

float scripted_player::aim_x(const play_view& view) {
  const blob& ball = view.balls.front();
  const auto now = clock_type::now();
  if (!track_.empty()) {
    const sighting& last = track_.back();
    // A different ball, or one seen too long ago, starts a new track.
    if (std::fabs(ball.centre_x() - last.x) > 80 || std::fabs(ball.centre_y() - last.y) > 80 || now - last.when > 400ms)
      track_.clear();
  }
  track_.push_back({ball.centre_x(), ball.centre_y(), now});
  if (track_.size() > 5) track_.erase(track_.begin());

  const float half = view.bat ? 0.5f * float(view.bat->width()) : 40.0f;
  bool coming = false;
  float x_at_bat = ball.centre_x();
  if (track_.size() >= 3) {
    const sighting& a = track_.front();
    const sighting& b = track_.back();
    const float dy = b.y - a.y;
    if (dy > 4) coming = true;
    if (dy > 12) {
      // The ball runs straight on the floor, and a straight line stays
      // straight on screen: follow it to the bat's row. The camera pans
      // with the bat, which bends the track a little; no ball runs flatter
      // than the clamp.
      const float slope = std::clamp((b.x - a.x) / dy, -1.5f, 1.5f);
      x_at_bat = b.x + slope * (bat_row_ - b.y);
    }
  }
  if (!coming) {
    // While the ball flies away the bat waits in the middle, where the
    // carrier that ends a nearly cleared level falls.
    ball_coming_ = false;
    return bat_x_for_units(float(rail_units) / 2);
  }
  if (!ball_coming_) {
    random_ = random_ * 1103515245u + 12345u;
    aim_offset_ = (float((random_ >> 16) % 1001) / 1000.0f - 0.5f) * 1.1f;
  }
  ball_coming_ = coming;
  // Meet it off the bat's centre so that it leaves at an angle.
  return x_at_bat - aim_offset_ * half;
}

play_report scripted_player::play(const std::function<bool(const testing::picture&)>& stop,
                                  std::chrono::milliseconds limit) {
  play_report report;
  const auto end = clock_type::now() + limit;
  if (calibration_.empty()) return report;
  take_mouse();
  home();
  auto last_ball = clock_type::now();
  auto last_launch = clock_type::now() - 10s;
  auto next_look = clock_type::now();
  const auto started = clock_type::now();
  while (clock_type::now() < end) {
    // More looks than the game draws frames only take its CPU time.
    std::this_thread::sleep_until(next_look);
    next_look = clock_type::now() + 25ms;
    last_ = game_.pixels();
    if (last_.empty()) {
      if (!game_.running()) break;
      std::this_thread::sleep_for(50ms);
      continue;
    }
    ++report.looks;
    if (stop(last_)) {
      report.stopped = true;
      break;
    }
    const play_view view = look_at_play(last_);
    const auto now = clock_type::now();
    const int hearts = hearts_shown(last_);
    if (hearts < hearts_) {
      // What led to it, for whoever reads the journal.
      note("a life lost; hearts: " + std::to_string(hearts) + "; the looks before:");
      for (const std::string& line : trace_) note("  " + line);
    }
    hearts_ = hearts;
    if (view.bat && !calibration_.empty()) {
      // The picture lags the pointer by a few frames, so the bat may show
      // where any recent move put it. Shown nowhere near any of them for a
      // second: moves were lost (the bat was frozen or play paused), so
      // find its end again.
      bool matches = false;
      for (std::size_t i = 0; i < commands_.size(); ++i) {
        const auto& [when, units] = commands_[i];
        const bool recent = i + 1 == commands_.size() || now - commands_[i + 1].first < 600ms;
        if (recent && std::fabs(view.bat->centre_x() - bat_x_for_units(float(units))) < 20) matches = true;
      }
      if (matches || now - commands_.back().first < 150ms) {
        off_since_ = now;
      } else if (now - off_since_ > 1s) {
        ++report.rehomes;
        note("rehome: bat at " + std::to_string(int(view.bat->centre_x())) + ", expected " +
             std::to_string(int(bat_x_for_units(float(units_)))));
        home();
        off_since_ = clock_type::now();
      }
    }
    // A ball that stays put just above the bat rests on it (a new level or
    // a new ball): a click sends it off.
    bool resting = false;
    if (!view.balls.empty() && view.bat) {
      const blob& b = view.balls.front();
      const float d = ball_diameter_at(last_, b.centre_y());
      if (float(b.bottom) > float(view.bat->top) - 2 * d && std::fabs(b.centre_x() - rest_x_) < 3 &&
          std::fabs(b.centre_y() - rest_y_) < 3) {
        resting = now - rest_since_ > 600ms;
      } else {
        rest_x_ = b.centre_x();
        rest_y_ = b.centre_y();
        rest_since_ = now;
      }
    }
    const bool ball_in_flight =
        !resting && !view.balls.empty() && (!view.bat || view.balls.front().bottom < view.bat->top - 2);
    if (ball_in_flight) {
      ++report.looks_with_ball;
      last_ball = now;
      // A bounded step per look: the bat moving the camera moves the ball
      // on screen, and large steps would chase that.
      const int want = int(std::lround(units_for_bat_x(aim_x(view))));
      move_bat_to_units(units_ + std::clamp(want - units_, -max_step_units, max_step_units));
    } else if ((resting || now - last_ball > 1500ms) && now - last_launch > 1500ms) {
      game_.click();
      last_launch = now;
      ++report.launches;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%6.2f s: ball %s, bat %d, units %d%s",
                  std::chrono::duration<double>(now - started).count(),
                  view.balls.empty() ? "none" : (std::to_string(int(view.balls.front().centre_x())) + "," +
                                                 std::to_string(int(view.balls.front().centre_y()))).c_str(),
                  view.bat ? int(view.bat->centre_x()) : -1, units_, resting ? ", resting" : "");
    trace_.push_back(line);
    if (trace_.size() > 40) trace_.erase(trace_.begin());
  }
  return report;
}

}  // namespace krel::e2e
