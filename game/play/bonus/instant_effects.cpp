/*
 * Applies the one-time bonuses to the score, lives, bat, balls or bricks. Each activate changes
 * nothing when on is false, so switching an effect off undoes nothing. Ball changes reach only the
 * balls in play at that moment, though balls split off later copy the state of their source.
 */
#include "game/play/bonus/instant_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log/log.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/common/game_record.h"

namespace krel::play {

namespace {

double secs(time_stamp t) { return time_to_seconds(t); }

void set_size(ball& b, int level) { b.set_size_level(level); }

}  // namespace

void score_modifier::activate(time_stamp now, bool on, bonus_effect*) {
  KREL_LOG(log_game(), "Score modifier activate (" << secs(now) << "): " << (on ? 1 : 0) << ", amount: " << amount_);
  if (!on || game_ == nullptr) return;
  // The score never drops below zero here: 50 with an amount of -80 becomes 0.
  game_->score = std::max(0, game_->score + amount_);
}

void next_level::activate(time_stamp, bool on, bonus_effect*) {
  if (!on) return;
  // Hits are only queued, so the brick list does not change while it is being walked.
  for (const auto& b : arena_.bricks) arena_.pending_hits.push_back({b.get(), {0.0f, 0.0f}, hit_by_other});
}

void extra_life_modifier::activate(time_stamp now, bool on, bonus_effect*) {
  KREL_LOG(log_game(), "Extra life modifier activate (" << secs(now) << "): " << (on ? 1 : 0));
  if (on && game_ != nullptr) game_->lives += 1;
}

void ball_type_modifier::activate(time_stamp, bool on, bonus_effect*) {
  if (!on) return;
  for (const auto& b : arena_.balls) {
    // Setting comes before clearing, so a bit present in both masks ends up cleared.
    if ((set_ & ball_bit_explosive) != 0) b->set_explosive(true);
    if ((clear_ & ball_bit_explosive) != 0) b->set_explosive(false);
    if ((set_ & ball_bit_acid) != 0) b->set_acid(true);
    if ((clear_ & ball_bit_acid) != 0) b->set_acid(false);
  }
}

void ball_speed_modifier::activate(time_stamp now, bool on, bonus_effect*) {
  if (!on) return;
  KREL_LOG(log_game(), "Ball speed modifier activate (" << secs(now) << "): 1, amount: " << amount_);
  // Near a limit only part of the amount counts: 36 + 3 stops at 38, and 9 - 3 stops at 8.
  for (const auto& b : arena_.balls) b->speed = std::clamp(b->speed + amount_, ball_speed_min, ball_speed_max);
}

void multiple_balls::activate(time_stamp now, bool on, bonus_effect*) {
  KREL_LOG(log_game(), "Multiple balls activate (" << secs(now) << "): " << (on ? 1 : 0));
  if (!on) return;
  // New balls are gathered here and added after the loop, because adding them to arena_.balls
  // during the walk could invalidate its iterators.
  std::vector<std::shared_ptr<ball>> made;
  const std::size_t in_play = arena_.balls.size();
  for (const auto& bp : arena_.balls) {
    const ball& b = *bp;
    for (int i = 1; i < count_; ++i) {
      // Spreads the directions evenly around the circle: with count_ 3 the new balls leave at 120
      // and 240 degrees from the original, which keeps its course.
      const float a = static_cast<float>(i) * 2.0f * D3DX_PI / static_cast<float>(count_);
      vec2 d{b.direction.x * std::cos(a) + b.direction.y * std::sin(a),
             b.direction.y * std::cos(a) - b.direction.x * std::sin(a)};
      D3DXVec2Normalize(&d, &d);
      auto n = std::make_shared<ball>(b.position, d, b.speed, b.type, b.particles);
      n->start_effect(now);
      n->set_acid(b.acid);
      n->set_explosive(b.explosive);
      set_size(*n, b.size_level);
      made.push_back(std::move(n));
      // Tested after each new ball, so the total can reach five: two balls give 2 + 2 = 4, then
      // one more makes 5 and stops. The same test below ends the outer loop.
      if (in_play + made.size() > 4) break;
    }
    if (in_play + made.size() > 4) break;
  }
  for (auto& n : made) arena_.add_ball(std::move(n));
}

void bat_scaling::activate(time_stamp now, bool on, bonus_effect*) {
  if (!on || bat_ == nullptr) return;
  bat_->change_width_level(step_);
  KREL_LOG(log_game(), "Bat scaling activate (" << secs(now) << "): 1");
}

void ball_size_modifier::activate(time_stamp, bool on, bonus_effect*) {
  if (!on) return;
  // Each ball steps from its own level, so balls of different sizes are not made equal.
  for (const auto& b : arena_.balls) set_size(*b, b->size_level + step_);
}

}  // namespace krel::play
