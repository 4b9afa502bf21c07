/*
 * Switches timed bonuses on and off by changing the arena's balls, the bat or the bricks. When
 * crazy balls or a freeze takes over from another effect, the remaining time is added. Lightning
 * counts strikes instead, and queues its hits in the arena rather than destroying bricks while it
 * walks their list.
 */
#include "game/play/bonus/timed_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/particles/particle_manager.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/common/sound_slots.h"
#include "port/crt.h"

namespace krel::play {

void crazy_balls::activate(time_stamp, bool on, bonus_effect* other) {
  // A hand-over leaves the balls as they are, so neither side switches them off or resets their
  // reference time.
  if (other != nullptr) {
    add_remaining_of(other);
    return;
  }
  for (const auto& b : arena_.balls) {
    b->crazy = on;
    b->crazy_reference = b->last_visual_update;
  }
}

void bat_freeze::activate(time_stamp now, bool on, bonus_effect* other) {
  if (on) {
    if (bat_ != nullptr) {
      bat_->flags |= bat_frozen_bit;
      if (particles_ != nullptr) {
        particles_->create(effect_, L"bat_freeze", now);
        effect_.set_transform(bat_->power_up_matrix());
      }
    }
    if (other != nullptr) add_remaining_of(other);
    return;
  }
  effect_.reset();
  // Clears the bit even in a hand-over, so the effect taking over must be activated after this one
  // is switched off.
  if (bat_ != nullptr) bat_->flags &= ~bat_frozen_bit;
}

void lightning::activate(time_stamp now, bool on, bonus_effect*) {
  if (!on) return;
  last_strike_ = now;
  strike(now);
}

void lightning::update(const camera_matrices& camera, time_stamp now) {
  if (strikes_ != 0 && elapsed_seconds(last_strike_, now) >= settings_.interval) {
    strike(now);
    last_strike_ = now;
  }
  timed_effect::update(camera, now);
}

void lightning::strike(time_stamp now) {
  // Spent even when no bricks remain, so the effect can still finish. With 2 strikes and an
  // interval of 1, they fall at about 0 s and 1 s.
  strikes_ -= 1;
  if (arena_.bricks.empty()) return;
  const int n = port::rand() % static_cast<int>(arena_.bricks.size());
  const brick& target = **std::next(arena_.bricks.begin(), n);
  const vec2 c = target.box2().centre;
  float h = 0.0f;
  for (const auto& b : arena_.bricks) h = std::max(h, b->base_height());
  for (const auto& bp : arena_.bricks) {
    if (!box_circle_overlap(bp->box2(), {c.x, c.y, settings_.radius})) continue;
    const vec2 d = bp->box2().centre - c;
    const float f = std::sqrt(d.x * d.x + d.y * d.y);
    const vec2 u = f <= 0.01f ? vec2{0.0f, 0.0f} : d / f;
    // The push is 0.875 up to a distance of 0.8, where 0.7 / 0.8 gives the same value, and drops
    // to 0.5 at 1.4. The target itself has f = 0 and takes a hit with no push.
    const float g = f < 0.8f ? 0.875f : 0.7f / f;
    arena_.pending_hits.push_back({bp.get(), u * g, hit_by_other});
  }
  if (!settings_.effect.empty() && particles_ != nullptr) {
    particle_handle e;
    particles_->create(e, settings_.effect, now);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, c.x, h, c.y);
    e.set_transform(m);
    arena_.hold_effect_instance(e);
  }
  if (arena_.slots != nullptr) arena_.slots->queue(8, settings_.sound);
}

}  // namespace krel::play
