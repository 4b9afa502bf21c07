/*
 * Builds a carrier in three steps: resolve the look from the kind's config, make the effect for
 * that kind, and wrap both in a carrier tied to the arena. The effect exists from the drop onward
 * but is not activated here. Effects that need the look get the same shared object as the carrier;
 * the others get only the game objects they change.
 */
#include "game/play/bonus/create_bonus.h"

#include "engine/core/log/log.h"
#include "game/play/arena/arena.h"
#include "game/play/bonus/bat_power_effects.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/instant_effects.h"
#include "game/play/bonus/other_effects.h"
#include "game/play/bonus/timed_effects.h"

namespace krel::play {

namespace {

// The arena keeps the weapons' types as minigun, rocket, laser.
constexpr int k_minigun_type = 0;
// These index arena::projectile_types, so they must match the order in which the arena fills it.
// They differ from the bonus kinds: the laser is kind 1 but type 2.
constexpr int k_rocket_type = 1;
constexpr int k_laser_type = 2;

}  // namespace

std::shared_ptr<bonus_carrier> create_bonus(arena& a, int kind, time_stamp now, vec2 position) {
  using namespace bonus;
  // Must come before carrier_configs is indexed with kind.
  if (kind < 0 || kind >= kind_count) {
    KREL_LOG(log_game(), "Unsupported bonus: " << kind);
    return nullptr;
  }
  auto look = std::make_shared<bonus_carrier_visual>();
  create_bonus_carrier_visual(a, *look, now, a.carrier_configs[kind]);
  // A plain pointer that owns nothing: the effects given it do not keep the bat alive, and it is
  // null when the arena has no bat.
  bat* b = a.player_bat.get();
  std::shared_ptr<bonus_effect> e;
  switch (kind) {
    case k_magnet: e = std::make_shared<magnet>(a, b, look); break;
    // The last argument differs per weapon and is not the type index: laser 1, rocket 2, minigun
    // 3.
    case k_laser: e = std::make_shared<weapon>(a.projectile_types[k_laser_type], a, b, a.particles, look, 1); break;
    case k_rocket: e = std::make_shared<weapon>(a.projectile_types[k_rocket_type], a, b, a.particles, look, 2); break;
    case k_minigun:
      e = std::make_shared<weapon>(a.projectile_types[k_minigun_type], a, b, a.particles, look, 3);
      break;
    case k_multiple_balls: e = std::make_shared<multiple_balls>(a); break;
    case k_scale_minus: e = std::make_shared<bat_scaling>(b, -1); break;
    case k_scale_plus: e = std::make_shared<bat_scaling>(b, 1); break;
    case k_speed_up: e = std::make_shared<ball_speed_modifier>(3.0f, a); break;
    // Speed down is the same effect with a negative amount, as the scale and ball size pairs are
    // with their steps.
    case k_speed_down: e = std::make_shared<ball_speed_modifier>(-3.0f, a); break;
    case k_score_plus:
    case k_score_minus:
    case k_score_blob0:
    case k_score_blob1:
    // All five kinds share an effect of amount 0, so what tells them apart is the score in their
    // look.
    case k_score_blob2: e = std::make_shared<score_modifier>(a.game, 0); break;
    case k_extra_life: e = std::make_shared<extra_life_modifier>(a.game); break;
    case k_next_level: e = std::make_shared<next_level>(a); break;
    case k_explosive_ball: e = std::make_shared<ball_type_modifier>(ball_bit_explosive, 0, a); break;
    case k_acid_ball: e = std::make_shared<ball_type_modifier>(ball_bit_acid, 0, a); break;
    // The arguments are bits to set, then bits to clear; swapping them turns the cure into the
    // bonus.
    case k_no_explosive_ball: e = std::make_shared<ball_type_modifier>(0, ball_bit_explosive, a); break;
    case k_no_acid_ball: e = std::make_shared<ball_type_modifier>(0, ball_bit_acid, a); break;
    case k_crazy_balls: e = std::make_shared<crazy_balls>(a, look); break;
    case k_lightning: {
      lightning_settings s;
      // Without a sound cache the settings keep their default sound handle.
      if (a.resources != nullptr && a.resources->static_sounds)
        s.sound = a.resources->static_sounds->get(L"sound/lightning", 0);
      e = std::make_shared<lightning>(s, a, a.particles);
      break;
    }
    case k_score_magnet: e = std::make_shared<score_magnet>(a, b, look); break;
    case k_freeze: e = std::make_shared<bat_freeze>(b, a.particles, look); break;
    case k_guard_band: e = std::make_shared<guard_band>(a, look); break;
    case k_small_ball: e = std::make_shared<ball_size_modifier>(a, -1); break;
    case k_big_ball: e = std::make_shared<ball_size_modifier>(a, 1); break;
    // Not reached while each kind has a case. A kind added without one would get a carrier with an
    // empty effect.
    default: break;
  }
  KREL_LOG(log_game(), "Bonus: " << kind_name(kind) << " created");
  return std::make_shared<bonus_carrier>(look, position, e, kind, &a);
}

}  // namespace krel::play
