#include "game/play/ball/ball.h"

#include <algorithm>
#include <cmath>

namespace krel::play {

namespace {

float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(elapsed_seconds(from, to)); }

}  // namespace

ball::ball(vec2 pos, vec2 dir, float spd, std::shared_ptr<const ball_type> t, particle_manager* pm)
    : position(pos), direction(dir), speed(spd), particles(pm), type(std::move(t)) {}

void ball::start_effect(time_stamp now) {
  effect_start = now;
  last_visual_update = now;
  // The type's own effect starts here (zero start time) at world_matrix()
  // once the particle manager exists.
}

D3DXMATRIX ball::world_matrix() const {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, position.x, 0.5f, position.y);
  return m;
}

void ball::set_explosive(bool on) {
  // With the particle manager: on, a named effect and not yet explosive
  // start the explosive effect at last_visual_update; otherwise release it.
  explosive = on;
}

void ball::set_acid(bool on) {
  // As set_explosive with the acid effect, raised 0.3 at size level 0.
  acid = on;
}

void ball::start_lost_effect(time_stamp now) {
  // The new-ball effect is released and the lost effect started here once
  // the particle manager exists.
  lost_time = now;
  speed_at_loss = speed;
  crazy_reference = last_visual_update;
  lost_state = 1;
  crazy = false;
}

void ball::set_size_level(int level) {
  size_level = std::clamp(level, 0, 2);
  radius = ball_base_radius * ball_radius_factor[size_level];
}

void ball::update_visuals(time_stamp now) {
  const float e0 = seconds_between(effect_start, now);
  const float step = seconds_between(last_visual_update, now);
  if (crazy) {
    const float e = seconds_between(crazy_reference, now);
    const float w = 3.0f * std::sin(3.0f * e + std::cos(2.0f * e));
    const float a = w * step;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const vec2 d{direction.x * ca + direction.y * sa, direction.y * ca - direction.x * sa};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    direction = {d.x / len, d.y / len};
  }
  if (moving && speed < ball_speed_limit) speed += ball_acceleration * step;
  speed = std::min(speed, ball_speed_limit);
  // The new-ball effect is released here once e0 >= 4 s.
  if (lost_state != 0) {
    const float e = seconds_between(lost_time, now);
    if (e >= 0.0f) lost_state = 1;
    if (e >= 2.0f) lost_state = 2;
  }
  if (moving) {
    // Rolling axis: up x (dx, 0, dz).
    const D3DXVECTOR3 axis{direction.y, 0.0f, -direction.x};
    D3DXQuaternionRotationAxis(&orientation, &axis, speed * e0);
  }
  // The effects follow here: scaling by the size factor x world_matrix(),
  // the acid effect lowered 0.3 at size level 0.
  last_visual_update = now;
}

}  // namespace krel::play
