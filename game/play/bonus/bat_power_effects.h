/*
 * Gives each bonus its hooks for start, buttons, update and drawing, and holds what it acts on.
 * The two magnets run on the clock of timed_effect, while a weapon keeps its own and ends when its
 * ammunition is 0. group() and displaced() return bit sets: magnet and weapons list each other,
 * and the score magnet lists only itself.
 */
#pragma once
// Bonuses that show a model on the bat: the magnet, the score magnet and
// the three weapons.
#include <memory>
#include <vector>

#include "game/play/bonus/carrier_config.h"
#include "game/play/bonus/effect_bases.h"

namespace krel {
class particle_manager;
}

namespace krel::play {

class arena;
class bat;
struct projectile_type;

// Holds the balls that touch the bat; any button lets them go.
class magnet : public timed_effect {
 public:
  magnet(arena& a, bat* b, std::shared_ptr<const bonus_carrier_visual> look)
      : timed_effect(16.0f), arena_(a), bat_(b), look_(std::move(look)) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  void on_button(time_stamp now, bool pressed) override;
  void update(const camera_matrices& camera, time_stamp now) override;
  void draw(const camera_matrices& camera) override;
  int group() override { return group_magnet; }
  // Includes its own group, so a second magnet meets the first in activate() and can take over its
  // remaining time.
  int displaced() override { return group_magnet | group_weapons; }
  // Borrowed: the pointer is good only while something still shares ownership of the look.
  const bonus_carrier_visual* look() const { return look_.get(); }
  void draw_hud(gui_context& gui, hud_frame& frame) override;

 private:
  // A reference, so the arena must outlive the bonus; the bat is a pointer and may be null, which
  // the methods check.
  arena& arena_;
  bat* bat_;
  std::shared_ptr<const bonus_carrier_visual> look_;
  // Written by update() and read by draw().
  std::vector<D3DXMATRIX> pose_;
};

// Steers falling score blobs toward the bat.
class score_magnet : public timed_effect {
 public:
  score_magnet(arena& a, bat* b, std::shared_ptr<const bonus_carrier_visual> look)
      : timed_effect(15.0f), arena_(a), bat_(b), look_(std::move(look)) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  void update(const camera_matrices& camera, time_stamp now) override;
  void draw(const camera_matrices& camera) override;
  int group() override { return group_score_magnet; }
  int displaced() override { return group_score_magnet; }
  const bonus_carrier_visual* look() const { return look_.get(); }
  void draw_hud(gui_context& gui, hud_frame& frame) override;

 private:
  arena& arena_;
  bat* bat_;
  std::shared_ptr<const bonus_carrier_visual> look_;
  std::vector<D3DXMATRIX> pose_;
};

// Fires its weapon's shots from the bat while it has ammunition; a
// second one of the same weapon adds the old ammunition.
class weapon : public bonus_effect {
 public:
  weapon(std::shared_ptr<const projectile_type> type, arena& a, bat* b, particle_manager* particles,
         std::shared_ptr<const bonus_carrier_visual> look, int id);
  // The moment from which elapsed_, and so the lifetime, is measured.
  void start(time_stamp now) override { start_ = now; }
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  void on_button(time_stamp now, bool pressed) override;
  void update(const camera_matrices& camera, time_stamp now) override;
  void draw(const camera_matrices& camera) override;
  // Tests for exactly 0, so a negative count means the weapon is not finished.
  bool is_finished() override { return ammo == 0; }
  int flags() override { return flag_activate_on_pick_up; }
  int group() override { return group_weapons; }
  int displaced() override { return group_magnet | group_weapons; }
  int id() const { return id_; }
  const bonus_carrier_visual* look() const { return look_.get(); }
  void draw_hud(gui_context& gui, hud_frame& frame) override;

  // Declared before type_ on purpose of order: the constructor reads the count from its type
  // argument before moving that argument into type_. Declared after it, the read would go through
  // a null pointer.
  int ammo;

 private:
  void shoot(time_stamp now);

  std::shared_ptr<const projectile_type> type_;
  arena& arena_;
  bat* bat_;
  particle_manager* particles_;
  std::shared_ptr<const bonus_carrier_visual> look_;
  // Decides whether two weapons are the same when ammunition is carried over.
  int id_;
  // True from a press until the release; update() fires on its own only in between.
  bool firing_ = false;
  // The time the last autofire shot was due, which can be earlier than when it was fired.
  time_stamp last_shot_ = 0;
  time_stamp start_ = 0;
  // Refreshed by update() only, so it stands still between updates.
  time_stamp elapsed_ = 0;
  std::vector<D3DXMATRIX> pose_;
};

}  // namespace krel::play
