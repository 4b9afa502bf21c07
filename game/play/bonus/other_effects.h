/*
 * Both effects end on an event in play, not after a set duration. guard_band hands its count to
 * the arena in activate() and then watches the arena's own total, while ball_on_bat ends once
 * on_button() has recorded a launch.
 */
#pragma once
// The guard band under the bat, and the hold of a new ball on the bat
// until the player launches it.
#include <memory>

#include "game/play/bonus/carrier_config.h"
#include "game/play/bonus/effect_bases.h"

namespace krel::play {

class arena;
class ball;
class bat;

// Lasts while the arena has guard bands left; balls use them up.
class guard_band : public bonus_effect {
 public:
  guard_band(arena& a, std::shared_ptr<const bonus_carrier_visual> look, int count = 1)
      : arena_(a), look_(std::move(look)), count_(count) {}
  void start(time_stamp now) override {
    start_ = now;
    elapsed_ = 0;
  }
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  void on_button(time_stamp, bool) override {}
  void update(const camera_matrices&, time_stamp now) override { elapsed_ = now - start_; }
  void draw(const camera_matrices&) override {}
  void draw_hud(gui_context& gui, hud_frame& frame) override;
  // Reads the arena's shared total, so several of these effects finish together when it reaches
  // zero.
  bool is_finished() override;
  int flags() override { return flag_activate_on_pick_up; }
  int group() override { return group_guard_band; }
  int displaced() override { return group_guard_band; }
  const bonus_carrier_visual* look() const { return look_.get(); }

 private:
  arena& arena_;
  std::shared_ptr<const bonus_carrier_visual> look_;
  int count_;
  time_stamp start_ = 0;
  time_stamp elapsed_ = 0;
};

class ball_on_bat : public bonus_effect {
 public:
  ball_on_bat(bat& b, std::shared_ptr<ball> held);
  void start(time_stamp) override {}
  void activate(time_stamp, bool, bonus_effect*) override {}
  void on_button(time_stamp now, bool pressed) override;
  // Puts the ball back on the bat at each call, launched or not, so the owner must stop updating
  // once is_finished() is true.
  void update(const camera_matrices& camera, time_stamp now) override;
  void draw(const camera_matrices&) override {}
  bool is_finished() override { return launched_; }
  int flags() override { return 0; }
  int group() override { return group_ball_on_bat; }
  int displaced() override { return group_ball_on_bat; }

 private:
  void place();

  // Only referenced, so the bat must outlive the effect; the ball is kept alive by shared
  // ownership.
  bat& bat_;
  std::shared_ptr<ball> ball_;
  bool launched_ = false;
};

}  // namespace krel::play
