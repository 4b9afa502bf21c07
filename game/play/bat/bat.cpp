/*
 * Places the bat on its track, bounces or holds balls, and poses the skinned model. Most results
 * start from centre(), which depends on position and half_length. update() stores the time in now,
 * and the other methods stamp wobbles, clips and width changes with it. Within update() the width
 * comes first, then the centre, the held balls and the pose, since they build on each other in
 * that order.
 */
#include "game/play/bat/bat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log/log.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "game/play/ball/ball.h"
#include "game/play/draw/draw_with_effect.h"

namespace krel::play {

namespace {

float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(elapsed_seconds(from, to)); }

}  // namespace

bat::bat(const D3DXVECTOR3& left, const D3DXVECTOR3& right, const bat_model& m, time_stamp t)
    : now(t), left_end(left), right_end(right), model(m), width_change_start(t), wobble_start(t), clip_start(t) {
  D3DXMatrixIdentity(&bat_bone_adjust);
  wobble_start = t - one_second;  // no wobble before the first touch
  if (const skin_mesh_entry* e = model.skin.get(); e != nullptr && e->mesh != nullptr) {
    bat_bone = e->mesh->find_bone("bat");
    power_up_bone = e->mesh->find_bone("powerUp");
  }
  KREL_LOG(log_game(), "bat bone index: " << bat_bone);
  KREL_LOG(log_game(), "powerUp bone index: " << power_up_bone);
}

// Both ends are drawn in by half_length, so a position from 0 to 1 keeps the whole bat on the
// track. With ends at -10 and 10 and a half length of 2.15, position 0 puts the centre at -7.85.
D3DXVECTOR3 bat::centre() const {
  const D3DXVECTOR3 a{left_end.x + half_length, left_end.y, left_end.z};
  const D3DXVECTOR3 b{right_end.x - half_length, right_end.y, right_end.z};
  return {a.x + (b.x - a.x) * position, a.y + (b.y - a.y) * position, a.z + (b.z - a.z) * position};
}

oriented_box bat::box() const {
  const D3DXVECTOR3 c = centre();
  return oriented_box::axis_aligned({c.x, c.z}, half_length, half_depth);
}

// The direction runs from a pivot 2.11 behind the centre, so z is positive and the length is never
// zero. A touch 2.11 to the right leaves at 45 degrees. The fraction is 0.5 at the centre and is
// clamped because a ball's own centre can lie past the bat's end.
bat_bounce bat::contact(float x) const {
  const D3DXVECTOR3 c = centre();
  const float dx = x - c.x;
  const float dz = 2.11f;
  const float len = std::sqrt(dx * dx + dz * dz);
  const float fraction = std::clamp((x - (c.x - half_length)) / half_length * 0.5f, 0.0f, 1.0f);
  return {{dx / len, dz / len}, fraction};
}

void bat::on_ball_contact(const std::shared_ptr<ball>& b, vec2 contact_position, vec2 normal) {
  // Worked out before the ball is moved, from the x it arrived with.
  const bat_bounce bounce = contact(b->position.x);
  hit_fraction = bounce.fraction;
  const D3DXVECTOR3 c = centre();
  if (magnet()) {
    b->moving = false;
    const float offset = b->position.x - c.x;
    // The extra 0.01 leaves a small gap, so the held ball does not overlap the bat's box.
    b->position = {c.x + offset, c.z + b->radius + half_depth + 0.01f};
    held.push_back({offset, b});
  } else {
    wobble_start = now;
    b->position = {contact_position.x, line_z() + half_depth + b->radius + 0.011f};
  }
  b->direction = bounce.direction;
}

// Puts the held balls back in motion from where the bat is now. The direction is computed again
// because update() may have changed an offset at the track's end. The wobble starts even if no
// ball was held.
void bat::release_held_balls() {
  const D3DXVECTOR3 c = centre();
  for (held_ball& h : held) {
    ball& b = *h.held;
    b.moving = true;
    b.position = {c.x + h.offset, c.z + b.radius + half_depth + 0.01f};
    b.direction = contact(b.position.x).direction;
  }
  wobble_start = now;
  held.clear();
}

// Lets held balls go, clears both flag bits and eases back to level 2, width 1.0, from the current
// width.
void bat::reset() {
  release_held_balls();
  width_at_change = width;
  flags = 0;
  width_change_start = now;
  pending_level = 2;
}

void bat::change_width_level(int step) {
  width_at_change = width;
  // A step during a running change counts from its target, so quick steps add up: level 2 heading
  // for 3, plus 1, heads for 4. The clamp keeps the index inside bat_widths.
  pending_level = std::clamp((pending_level != -1 ? pending_level : level) + step, 0, 4);
  width_change_start = now;
}

D3DXMATRIX bat::world_matrix() const {
  const D3DXVECTOR3 c = centre();
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, c.x, c.y + 0.2f, c.z - 0.2f);
  return m;
}

namespace {

// The sign is tested before the cast, since -1 would become a huge index. The palette is empty
// until update() fills it.
bool has_bone(const std::vector<D3DXMATRIX>& palette, int bone) {
  return bone >= 0 && static_cast<std::size_t>(bone) < palette.size();
}

}  // namespace

D3DXMATRIX bat::power_up_matrix() const {
  if (!has_bone(palette, power_up_bone)) return world_matrix();
  return palette[power_up_bone] * world_matrix();
}

void bat::draw_shadow(const camera_matrices& camera) const {
  const D3DXVECTOR3 c = centre();
  // A missing bone is never read: its shadow stays under the bat centre.
  const float bat_z = has_bone(palette, bat_bone) ? palette[bat_bone]._43 : 0.0f;
  const float power_z = has_bone(palette, power_up_bone) ? palette[power_up_bone]._43 : 0.0f;
  D3DXMATRIX s, t;
  D3DXMatrixScaling(&s, 5.0f, 1.0f, 2.2f);
  D3DXMatrixTranslation(&t, c.x, 0.3f, c.z + bat_z);
  draw_with_effect(camera, s * t, model.shadow_material, model.shadow_mesh.get());
  D3DXMatrixScaling(&s, 3.0f, 1.0f, 3.0f);
  D3DXMatrixTranslation(&t, c.x, 0.3f, c.z + power_z);
  draw_with_effect(camera, s * t, model.shadow_material, model.shadow_mesh.get());
}

void bat::play_animation(int clip_index, bool looping) {
  clip_start = now;
  clip = clip_index;
  loop = looping;
}

void bat::update(time_stamp t) {
  now = t;
  if (pending_level != -1) {
    // The change takes 0.3 seconds: after 0.15, going from 1.0 to 1.125, the width is 1.0625.
    const float u = std::clamp(seconds_between(width_change_start, now) * 10.0f / 3.0f, 0.0f, 1.0f);
    width = (1.0f - u) * width_at_change + u * bat_widths[pending_level];
    if (u >= 1.0f) {
      level = pending_level;
      pending_level = -1;
    }
  }
  // Must come before centre(), which would otherwise use the previous width.
  half_length = width * 2.15f;

  const D3DXVECTOR3 c = centre();
  for (held_ball& h : held) {
    ball& b = *h.held;
    float x = c.x + h.offset;
    const float z = c.z + half_depth + b.radius + 0.01f;
    // The bat stays on the track but a ball held near its edge may not. With the track's end at
    // -10, the centre at -7.85 and an offset of -2.3, a ball of radius 0.4 is pushed to -9.6 and
    // its offset becomes -1.75, which it keeps when the bat moves away.
    if (x - b.radius < left_end.x) {
      x = left_end.x + b.radius;
      h.offset = x - c.x;
    }
    if (x + b.radius > right_end.x) {
      x = right_end.x - b.radius;
      h.offset = x - c.x;
    }
    b.position = {x, z};
  }

  const bat_clip& cl = model.clips[std::clamp(clip, 0, 2)];
  float t_clip = seconds_between(clip_start, now);
  if (loop) {
    // A zero length is skipped because fmod by zero gives NaN; a clip that doesn't loop stops at
    // its last pose.
    if (cl.length > 0.0f) t_clip = std::fmod(t_clip, cl.length);
  } else {
    t_clip = std::min(t_clip, cl.length);
  }
  pose_time = cl.start + t_clip;
  // The palette is computed afresh before the bat bone is adjusted below, so the adjustment does
  // not pile up from frame to frame.
  if (model.skin.get() != nullptr) skin_mesh::compute_palette(model.skin, pose_time, palette);

  D3DXMATRIX scaling;
  D3DXMatrixScaling(&scaling, width, 1.0f, 1.0f);
  D3DXMATRIX turn;
  D3DXMATRIX shift;
  D3DXMatrixIdentity(&turn);
  D3DXMatrixIdentity(&shift);
  const float since_wobble = seconds_between(wobble_start, now);
  if (since_wobble < 0.3f) {
    const float p = since_wobble * 10.0f / 3.0f;
    // Rises to 0.5 at 0.15 seconds and falls back to 0 at 0.3. A hit at the right end turns the
    // bat by 8 degrees at the peak; a hit in the middle only shifts it, by 0.125.
    const float tri = p < 0.5f ? p : 1.0f - p;
    const float degrees = (2.0f * hit_fraction - 1.0f) * 16.0f * tri;
    D3DXMatrixRotationY(&turn, D3DXToRadian(degrees));
    D3DXMatrixTranslation(&shift, 0.0f, 0.0f, 0.25f * tri);
  }
  // The width is applied first, along the bat's own length, so the turn does not skew it.
  bat_bone_adjust = scaling * turn * shift;
  if (bat_bone >= 0 && static_cast<std::size_t>(bat_bone) < palette.size())
    palette[bat_bone] = bat_bone_adjust * palette[bat_bone];
}

}  // namespace krel::play
