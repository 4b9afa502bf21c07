/*
 * Moves, poses and draws a carrier on the 2D play plane. Each update sweeps the circle against the
 * walls, takes at most one bounce, then spends the rest of the step falling and refreshes the
 * scale, height, particle transform and skin pose. The draw and the catch test read the state that
 * update left behind, so update has to run first. The look is shared with some effects, so a
 * change made to it here is seen by them too.
 */
#include "game/play/bonus/bonus_carrier.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "game/play/arena/arena.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

namespace {

// Below this a carrier is at rest: it has no direction to sweep along.
constexpr float k_min_sweep_speed = 1e-4f;
constexpr float k_gravity = 7.0f;

float length2(vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Mirrors v about the surface with normal n, keeping its length only if n is a unit vector: (0,
// -6) against (0, 1) gives (0, 6).
vec2 reflect2(vec2 v, vec2 n) { return v - n * (2.0f * dot2(v, n)); }

}  // namespace

// Leaves best untouched when it returns false. The test written as !(a < b) also drops a NaN time,
// and isfinite drops minus infinity; a finite negative time can still win, which is why update
// clamps it to 0.
bool nearest_hit(const std::vector<oriented_box>& walls, const circle& c, vec2 direction, float speed,
                 float time, sweep_result& best) {
  bool hit = false;
  for (const oriented_box& w : walls) {
    sweep_result r;
    if (!sweep_circle_box(w, c, direction, speed, time, r)) continue;
    // A touch at or beyond the best time so far (1.0 at the start) is no
    // usable result, however deep the overlap it reports.
    if (!(r.time < best.time) || !std::isfinite(r.time)) continue;
    best = r;
    hit = true;
  }
  return hit;
}

// look must not be null. The speed is read through visual, since look has already been moved from;
// this relies on visual being declared before velocity.
bonus_carrier::bonus_carrier(std::shared_ptr<bonus_carrier_visual> look, vec2 pos, std::shared_ptr<bonus_effect> e,
                             int k, arena* a)
    : owner(a), kind(k), visual(std::move(look)), position(pos), velocity{0.0f, -visual->speed},
      effect_(std::move(e)) {}

// Age and step are measured from creation_time and last_update_time, so both must be stamped
// before the first call.
void bonus_carrier::update(time_stamp now, const std::vector<oriented_box>& walls) {
  const float age = static_cast<float>(elapsed_seconds(creation_time, now));
  float dt = static_cast<float>(elapsed_seconds(last_update_time, now));
  last_update_time = now;

  const float speed = length2(velocity);
  if (speed > k_min_sweep_speed && dt > 0.0f) {
    sweep_result best;
    if (nearest_hit(walls, {position.x, position.y, visual->radius}, velocity / speed, speed, dt, best)) {
      const float t = std::max(best.time, 0.0f);
      // The step is split at the touch: move up to it, reflect, and leave only dt - t for the fall
      // below.
      position += best.velocity * t;
      velocity = reflect2(velocity, best.normal);
      dt = std::max(dt - t, 0.0f);
    }
  }
  velocity.y -= k_gravity * dt;
  if (visual->use_hit_velocity) {
    // Sideways drift decays in proportion to itself, so a bounce gradually turns back into a
    // straight fall.
    velocity.x -= velocity.x * dt;
    position += velocity * dt;
  } else {
    position.y -= visual->speed * dt;
  }
  scale = age <= 0.3f ? age / 0.3f : 1.0f;
  // Two shrinking hops in the first second, above a rest height of 0.5. At age 0.25 the sine is 1
  // and the height about 2.14; at age 1 the sine is back to 0, so the switch to 0.5 does not jump.
  height = age <= 1.0f ? 2.0f * std::fabs(std::sin(2.0f * D3DX_PI * age)) * std::exp(-0.8f * age) + 0.5f : 0.5f;
  if (visual->effect) {
    const D3DXMATRIX w = world_matrix();
    // With row vectors the left matrix applies first, so the offset is scaled and moved along with
    // the carrier.
    visual->effect.set_transform(visual->effect_offset_matrix * w);
  }
  if (visual->skin_mesh.get() != nullptr) skin_mesh::compute_palette(visual->skin_mesh, age, pose);
}

bool bonus_carrier::hits(time_stamp now, const oriented_box& box) {
  const float dt = static_cast<float>(elapsed_seconds(last_update_time, now));
  const float speed = length2(velocity);
  const circle c{position.x, position.y, visual->radius};
  bool touched = false;
  if (speed > k_min_sweep_speed) {
    sweep_result r;
    touched = sweep_circle_box(box, c, velocity / speed, speed, std::max(dt, 0.0f), r);
  } else {
    // At rest there is nothing to sweep: it is caught when it lies in the box.
    touched = box_circle_overlap(box, c);
  }
  // This clears the handle in the shared look, not a copy.
  if (touched) visual->effect.reset();
  return touched;
}

D3DXMATRIX bonus_carrier::world_matrix() const {
  D3DXMATRIX s, t;
  D3DXMatrixScaling(&s, scale * 0.8f, scale * 0.8f, scale * 0.8f);
  // The plane's y becomes world z, and the hop height takes world y.
  D3DXMatrixTranslation(&t, position.x, height, position.y);
  return s * t;
}

void bonus_carrier::draw(const camera_matrices& camera) const {
  const bonus_carrier_visual& v = *visual;
  if (v.skin_mesh.get() == nullptr || v.skin_material == nullptr || owner == nullptr || owner->device == nullptr)
    return;
  float alpha = 1.0f;
  if (fading)
    alpha = std::clamp(1.0f - static_cast<float>(elapsed_seconds(fade_start_time, last_update_time)) /
                                  carrier_fade_seconds,
                       0.0f, 1.0f);
  // Both factors multiply: halfway through a fade with opacity 0.5, alpha is 0.25.
  if (v.alpha_blend) alpha *= v.opacity;
  ID3DXEffect* fx = v.skin_material->effect.get();
  if ((fading || v.alpha_blend) && fx != nullptr) {
    technique_scope scope(fx, "transparent");
    fx->SetFloat("skin_mesh_alpha", alpha);
    skin_mesh::draw(camera, owner->device, world_matrix(), v.skin_material->effect, pose, v.skin_mesh,
                    v.skin_texture);
    return;
  }
  skin_mesh::draw(camera, owner->device, world_matrix(), v.skin_material->effect, pose, v.skin_mesh, v.skin_texture);
}

bool is_score_blob(const bonus_carrier& c) {
  return c.kind == bonus::k_score_blob0 || c.kind == bonus::k_score_blob1 || c.kind == bonus::k_score_blob2;
}

}  // namespace krel::play
