#pragma once
// Bonuses that last a while on game time: crazy balls, the bat freeze and
// the lightning strikes.
#include <memory>
#include <string>

#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/play/bonus/carrier_config.h"
#include "game/play/bonus/effect_bases.h"

namespace krel {
class particle_manager;
}

namespace krel::play {

class arena;
class bat;

class crazy_balls : public timed_effect {
 public:
  crazy_balls(arena& a, std::shared_ptr<const bonus_carrier_visual> look)
      : timed_effect(10.0f), arena_(a), look_(std::move(look)) {}
  // Both ends of a hand-over add the other's remaining time, so a second
  // one caught e seconds after the first lasts 30 - e seconds.
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  int group() override { return group_crazy_balls; }
  int displaced() override { return group_crazy_balls; }
  const bonus_carrier_visual* look() const { return look_.get(); }
  void draw_hud(gui_context& gui, hud_frame& frame) override;

 private:
  arena& arena_;
  std::shared_ptr<const bonus_carrier_visual> look_;
};

class bat_freeze : public timed_effect {
 public:
  bat_freeze(bat* b, particle_manager* particles, std::shared_ptr<const bonus_carrier_visual> look)
      : timed_effect(2.0f), bat_(b), particles_(particles), look_(std::move(look)) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  int group() override { return group_bat_freeze; }
  int displaced() override { return group_bat_freeze; }
  const bonus_carrier_visual* look() const { return look_.get(); }
  void draw_hud(gui_context& gui, hud_frame& frame) override;

 private:
  bat* bat_;
  particle_manager* particles_;
  std::shared_ptr<const bonus_carrier_visual> look_;
  particle_handle effect_;
};

struct lightning_settings {
  int strikes = 2;
  float radius = 1.0f;
  float interval = 1.0f;
  sound_handle sound;
  std::wstring effect = L"lightning";
};

// Strikes a brick chosen by the game's generator, then again every
// interval until its strikes are spent.
class lightning : public timed_effect {
 public:
  lightning(const lightning_settings& s, arena& a, particle_manager* particles)
      : timed_effect(4.0f), settings_(s), strikes_(s.strikes), arena_(a), particles_(particles) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  void update(const camera_matrices& camera, time_stamp now) override;
  bool is_finished() override { return strikes_ <= 0; }
  int group() override { return group_lightning; }
  int displaced() override { return group_lightning; }

 private:
  void strike(time_stamp now);

  lightning_settings settings_;
  int strikes_;
  time_stamp last_strike_ = 0;
  arena& arena_;
  particle_manager* particles_;
};

}  // namespace krel::play
