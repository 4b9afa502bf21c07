/*
 * Keeps a ball's heading, speed, roll and effects in step with time and draws the ball, its shadow
 * and its highlight. start_effect sets the two time stamps that update_visuals measures from, so
 * it has to run before the first update. The power and loss setters create effects at the ball's
 * place; update_visuals then moves them along with it. Position is only read here, so whoever
 * moves the ball sets it before the update.
 */
#include "game/play/ball/ball.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/particles/particle_manager.h"
#include "game/play/draw/draw_with_effect.h"

namespace krel::play {

namespace {

float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(elapsed_seconds(from, to)); }

// The named effect through the manager, or the empty handle.
particle_handle create_effect(particle_manager* pm, const std::wstring& name, time_stamp now) {
  if (pm == nullptr || name.empty()) return particle_handle();
  return pm->create(name, now);
}

// The lift is applied before m, so m scales it too: -0.3 under effect_matrix() at size level 0
// (factor 0.6) ends as -0.18.
D3DXMATRIX raised(float dy, const D3DXMATRIX& m) {
  D3DXMATRIX t;
  D3DXMatrixTranslation(&t, 0.0f, dy, 0.0f);
  return t * m;
}

}  // namespace

ball::ball(vec2 pos, vec2 dir, float spd, std::shared_ptr<const ball_type> t, particle_manager* pm)
    : position(pos), direction(dir), speed(spd), particles(pm), type(std::move(t)) {}

void ball::start_effect(time_stamp now) {
  effect_start = now;
  last_visual_update = now;
  own_effect = create_effect(particles, type->own_effect, 0);
  own_effect.set_transform(world_matrix());
}

D3DXMATRIX ball::world_matrix() const {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, position.x, 0.5f, position.y);
  return m;
}

// The effect is created only on the change from off to on, so a repeated call leaves the running
// one alone. The flag is set even when the type names no effect, and draw() still switches the
// texture.
void ball::set_explosive(bool on) {
  if (on && !type->explosive_effect.empty()) {
    if (!explosive) {
      explosive_effect = create_effect(particles, type->explosive_effect, last_visual_update);
      explosive_effect.set_transform(world_matrix());
    }
  } else {
    explosive_effect.reset();
  }
  explosive = on;
}

void ball::set_acid(bool on) {
  if (on && !type->acid_effect.empty()) {
    if (!acid) {
      acid_effect = create_effect(particles, type->acid_effect, last_visual_update);
      acid_effect.set_transform(size_level == 0 ? raised(0.3f, world_matrix()) : world_matrix());
    }
  } else {
    acid_effect.reset();
  }
  acid = on;
}

// Scaling comes first, so the effect grows about its own origin and the ball's position is not
// scaled.
D3DXMATRIX ball::effect_matrix() const {
  const float f = ball_radius_factor[size_level];
  D3DXMATRIX s;
  D3DXMatrixScaling(&s, f, f, f);
  return s * world_matrix();
}

// Begins the lost display: update_visuals moves lost_state from 1 to 2 two seconds after now.
// Clearing crazy stops the steering.
void ball::start_lost_effect(time_stamp now) {
  new_effect.reset();
  lost_effect = create_effect(particles, type->lost_effect, now);
  lost_effect.set_transform(world_matrix());
  lost_time = now;
  speed_at_loss = speed;
  crazy_reference = last_visual_update;
  lost_state = 1;
  crazy = false;
}

void ball::set_size_level(int level) {
  // The clamp keeps the level a valid index into the three factors; level 2 gives a radius of 0.4
  // * 1.5 = 0.6.
  size_level = std::clamp(level, 0, 2);
  radius = ball_base_radius * ball_radius_factor[size_level];
}

void ball::draw(const camera_matrices& camera) const {
  if (type->ball_material == nullptr || type->mesh.get() == nullptr) return;
  const float d = 2.0f * radius;
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, d, d, d);
  D3DXMatrixRotationQuaternion(&r, &orientation);
  D3DXMatrixTranslation(&t, position.x, radius, position.y);
  // Both powers together are tested first, since either single test would also be true then.
  const texture_handle& tex = acid && explosive ? type->acid_explosive
                              : acid            ? type->acid
                              : explosive       ? type->explosive
                                                : type->plain;
  draw_with_effect(camera, s * r * t, type->ball_material, type->mesh.get(), tex.get());
}

void ball::draw_shadow(const camera_matrices& camera) const {
  if (type->shadow_material == nullptr) return;
  const float d = 3.0f * radius;
  D3DXMATRIX s, t;
  D3DXMatrixScaling(&s, d, d, d);
  D3DXMatrixTranslation(&t, position.x, 0.0f, position.y);
  draw_with_effect(camera, s * t, type->shadow_material, type->shadow_mesh.get());
}

void ball::draw_gloss(const camera_matrices& camera) const {
  if (type->gloss_mesh.get() == nullptr) return;
  D3DXMATRIX turn, place;
  // A quarter turn about x stands the flat plane upright before the camera's rotation is applied
  // to it.
  D3DXMatrixRotationX(&turn, -1.5707964f);
  D3DXMatrixScaling(&place, 0.5f, 0.5f, 0.5f);
  // Row four of a D3DX matrix is the translation, so place scales and moves in one matrix.
  place._41 = position.x;
  place._42 = radius;
  place._43 = position.y;
  draw_with_effect(camera, turn * camera_rotation(camera) * place, type->gloss_material, type->gloss_mesh.get());
}

void ball::update_visuals(time_stamp now) {
  const float e0 = seconds_between(effect_start, now);
  const float step = seconds_between(last_visual_update, now);
  if (crazy) {
    const float e = seconds_between(crazy_reference, now);
    // The turn rate swings within 3 radians per second either way, and the changing phase makes
    // the path irregular.
    const float w = 3.0f * std::sin(3.0f * e + std::cos(2.0f * e));
    const float a = w * step;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const vec2 d{direction.x * ca + direction.y * sa, direction.y * ca - direction.x * sa};
    // Normalised again so that rounding over many frames can't stretch the unit direction.
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    direction = {d.x / len, d.y / len};
  }
  // A ball held by the bat has moving off and gains no speed; one in motion gains 0.9 in a minute,
  // up to the limit.
  if (moving && speed < ball_speed_limit) speed += ball_acceleration * step;
  speed = std::min(speed, ball_speed_limit);
  if (e0 >= 4.0f) new_effect.reset();
  if (lost_state != 0) {
    const float e = seconds_between(lost_time, now);
    if (e >= 0.0f) lost_state = 1;
    if (e >= 2.0f) lost_state = 2;
  }
  if (moving) {
    // Rolling axis: up x (dx, 0, dz).
    const D3DXVECTOR3 axis{direction.y, 0.0f, -direction.x};
    // The angle is taken from the whole time since effect_start, not added up per frame: speed 10
    // after 2 seconds gives 20 radians.
    D3DXQuaternionRotationAxis(&orientation, &axis, speed * e0);
  }
  const D3DXMATRIX m = effect_matrix();
  own_effect.set_transform(m);
  explosive_effect.set_transform(m);
  acid_effect.set_transform(size_level == 0 ? raised(-0.3f, m) : m);
  lost_effect.set_transform(m);
  new_effect.set_transform(m);
  // Written last because step is measured from the old value. set_explosive and set_acid use it as
  // the creation time of their effects.
  last_visual_update = now;
}

}  // namespace krel::play
