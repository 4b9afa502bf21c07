/*
 * Passes guard bands to the arena on activation, and pins a still ball to the bat until a button
 * press sets it moving.
 */
#include "game/play/bonus/other_effects.h"

#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"

namespace krel::play {

void guard_band::activate(time_stamp, bool on, bonus_effect*) {
  if (on) arena_.add_guard_band(count_);
}

bool guard_band::is_finished() { return arena_.guard_band_count == 0; }

ball_on_bat::ball_on_bat(bat& b, std::shared_ptr<ball> held) : bat_(b), ball_(std::move(held)) {
  ball_->moving = false;
  place();
  // Needs place() first, because the launch direction is looked up from the ball's x on the bat.
  ball_->direction = bat_.contact(ball_->position.x).direction;
}

void ball_on_bat::place() {
  const D3DXVECTOR3 c = bat_.centre();
  ball_->position = {c.x + 0.5f, c.z + ball_->radius + bat_.half_depth + 0.03f};
}

void ball_on_bat::on_button(time_stamp, bool pressed) {
  if (!pressed) return;
  launched_ = true;
  ball_->moving = true;
}

void ball_on_bat::update(const camera_matrices&, time_stamp) { place(); }

}  // namespace krel::play
