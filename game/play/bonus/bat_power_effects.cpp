/*
 * Carries out the bat bonuses: the magnet sets a bat flag, the score magnet redirects carriers in
 * the arena, and a weapon adds projectiles to it. activate() handles the start and end, with other
 * naming the effect on the other side of a handover, or null. The updates fill pose_, which draw()
 * then uses, so an update has to come before the first draw. Without a bat there is no steering,
 * shooting or drawing.
 */
#include "game/play/bonus/bat_power_effects.h"

#include <cmath>

#include "engine/core/log/log.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/arena/arena.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/common/sound_slots.h"
#include "game/play/projectiles/projectile.h"

namespace krel::play {

namespace {

double secs(time_stamp t) { return time_to_seconds(t); }

}  // namespace

void magnet::activate(time_stamp now, bool on, bonus_effect* other) {
  if (on) {
    if (bat_ != nullptr) bat_->flags |= bat_magnet_bit;
    KREL_LOG(log_game(), "Magnet activate (" << secs(now) << "): 1");
    if (other != nullptr) add_remaining_of(other);
    return;
  }
  // A successor of the same group keeps the magnet on.
  if (other != nullptr) return;
  // The bit is cleared and the balls are released together; otherwise they would stay still with
  // no magnet left to answer a button.
  if (bat_ != nullptr) {
    bat_->flags &= ~bat_magnet_bit;
    bat_->release_held_balls();
  }
  KREL_LOG(log_game(), "Magnet DE-activate (" << secs(now) << "): 0");
}

// Press and release both let the balls go, since pressed is ignored. The magnet bit stays set, so
// the next touch holds a ball again.
void magnet::on_button(time_stamp, bool) {
  if (bat_ != nullptr) bat_->release_held_balls();
}

void magnet::update(const camera_matrices& camera, time_stamp now) {
  timed_effect::update(camera, now);
  pose_power_up_model(start_time, now, *look_, pose_);
}

void magnet::draw(const camera_matrices& camera) {
  if (bat_ != nullptr) draw_power_up_model(*look_, *bat_, camera, arena_, pose_);
}

// Only the remaining time is handled here; the pull itself happens in update() and stops when
// updates do.
void score_magnet::activate(time_stamp now, bool on, bonus_effect* other) {
  if (on) {
    KREL_LOG(log_game(), "Score magnet activate (" << secs(now) << "): 1");
    if (other != nullptr) add_remaining_of(other);
    return;
  }
  if (other != nullptr) return;
  KREL_LOG(log_game(), "Score magnet DE-activate (" << secs(now) << "): 0");
}

void score_magnet::update(const camera_matrices& camera, time_stamp now) {
  if (bat_ != nullptr) {
    const oriented_box box = bat_->box();
    for (const auto& cp : arena_.carriers) {
      bonus_carrier& c = *cp;
      if (!is_score_blob(c)) continue;
      const vec2 d = box.centre - c.position;
      const float len = std::sqrt(d.x * d.x + d.y * d.y);
      // Close to the bat's centre the carrier keeps its velocity, which also avoids dividing by a
      // length near zero.
      if (len <= 0.5f) continue;
      vec2 u = d / len;
      // Further than 60 degrees off straight down: turn down by 60 degrees
      // toward the bat's side instead.
      if (u.y >= -0.5f) {
        const float s60 = std::sin(D3DX_PI / 3.0f);
        u = u.x > 0.0f ? vec2{s60, -0.5f} : u.x < 0.0f ? vec2{-s60, -0.5f} : vec2{0.0f, -1.0f};
      }
      // Only the heading changes; the blob keeps the speed it had.
      const float speed = std::sqrt(c.velocity.x * c.velocity.x + c.velocity.y * c.velocity.y);
      c.velocity = u * speed;
    }
  }
  timed_effect::update(camera, now);
  pose_power_up_model(start_time, now, *look_, pose_);
}

void score_magnet::draw(const camera_matrices& camera) {
  if (bat_ != nullptr) draw_power_up_model(*look_, *bat_, camera, arena_, pose_);
}

weapon::weapon(std::shared_ptr<const projectile_type> type, arena& a, bat* b, particle_manager* particles,
               std::shared_ptr<const bonus_carrier_visual> look, int id)
    : ammo(type->ammo), type_(std::move(type)), arena_(a), bat_(b), particles_(particles), look_(std::move(look)),
      id_(id) {}

// Ammunition carries over only from a weapon with the same id: 3 shots left and 10 new ones make
// 13. The cast gives null for other bonuses, which add nothing.
void weapon::activate(time_stamp, bool on, bonus_effect* other) {
  if (!on || other == nullptr) return;
  auto* w = dynamic_cast<weapon*>(other);
  if (w != nullptr && w->id_ == id_) ammo += w->ammo;
}

// A press shoots at once and starts the autofire interval; a release only ends the autofire.
void weapon::on_button(time_stamp now, bool pressed) {
  firing_ = pressed;
  if (!pressed) return;
  last_shot_ = now;
  shoot(now);
}

void weapon::update(const camera_matrices&, time_stamp now) {
  elapsed_ = now - start_;
  if (ammo != 0 && type_->autofire && type_->autofire_interval > 0 && firing_ &&
      now - last_shot_ >= type_->autofire_interval) {
    shoot(now);
    // Advanced by the interval rather than set to now, so late frames don't slow the rate. With an
    // interval of 100 and a shot at 130 that was due at 100, the next is due at 200. One update
    // fires at most one shot.
    last_shot_ += type_->autofire_interval;
  }
  // A lifetime of zero or less sets no limit. Running out empties the ammunition, which is what
  // is_finished() tests.
  if (type_->lifetime > 0.0f && time_to_seconds(elapsed_) >= type_->lifetime) ammo = 0;
  pose_power_up_model(start_, now, *look_, pose_);
}

void weapon::shoot(time_stamp now) {
  if (bat_ == nullptr) return;
  const D3DXVECTOR3 c = bat_->centre();
  auto p = std::make_shared<projectile>(type_, vec2{c.x, c.z}, particles_);
  p->start(now);
  // The shot is started and updated for this moment before the arena receives it.
  p->update(now);
  arena_.add_projectile(p);
  if (!type_->stay_effect.empty() && particles_ != nullptr) {
    particle_handle e;
    particles_->create(e, type_->stay_effect, now);
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, c.x, c.y + 0.5f, c.z);
    e.set_transform(m);
    // The weapon keeps no handle to this effect, so it is handed to the arena.
    arena_.hold_effect_instance(e);
  }
  // A negative count is not reduced, so shooting alone never finishes such a weapon.
  if (ammo > 0) ammo -= 1;
  if (arena_.slots != nullptr && type_->shoot_sound.valid()) arena_.slots->queue(5, type_->shoot_sound);
  KREL_LOG(log_game(), "Weapon shoot (" << secs(now) << "): 1");
}

void weapon::draw(const camera_matrices& camera) {
  if (bat_ != nullptr) draw_power_up_model(*look_, *bat_, camera, arena_, pose_);
}

}  // namespace krel::play
