/*
 * Keeps a brick's transforms, its ground-plane box and its destruction in step. The constructor
 * builds world_ from scale and placement, and update_box() derives the collision box and heights
 * from them. Class rotation and the shrink after a hit live apart in spin, which is multiplied in
 * front of world_ only when drawing. hit() starts the destruction, and later update() calls play
 * it out until finished is set.
 */
#include "game/play/bricks/brick.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/materials/material.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "game/play/common/sound_slots.h"
#include "game/play/draw/draw_with_effect.h"

namespace krel::play {

namespace {

constexpr float k_two_pi = 6.2831854820251465f;

float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(elapsed_seconds(from, to)); }

D3DXMATRIX identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

}  // namespace

// D3DXMATRIX leaves its elements unset by default, so both matrices start as identity here.
brick_placement::brick_placement() : placement(identity()), spin(identity()) {}

brick::brick(const brick_placement& p, particle_manager* particles, sound_slots* slots)
    : brick_placement(p),
      particles_(particles),
      slots_(slots),
      hits_left_(p.cls ? p.cls->resistance : 1),
      saved_spin_(identity()) {
  D3DXMATRIX s;
  D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
  // Must come before update_box(), which takes the box centre through world_.
  world_ = s * placement;
  update_box();
}

brick::~brick() = default;

void brick::update(time_stamp now) {
  if (cls && cls->rotation_speed > 0.0f) {
    // The step runs from last_update_, so set_time() has to seed it or the first step counts from
    // time 0. The wrap keeps the angle below one turn.
    spin_angle_ = std::fmod(spin_angle_ + seconds_between(last_update_, now) * cls->rotation_speed, k_two_pi);
    D3DXMatrixRotationY(&spin, spin_angle_);
    update_box();
    last_update_ = now;
  }
  if (!is_hit) return;
  effects[0].set_transform(effect_matrix());
  const float t = seconds_between(hit_time_, now);
  if (t > 3.0f) finished = true;
  // Full size at t = 0, half at 0.1 s and nothing from 0.2 s on.
  const float s = std::clamp((0.2f - t) * 5.0f, 0.0f, 1.0f);
  D3DXMATRIX shrink;
  D3DXMatrixScaling(&shrink, s, s, s);
  // Built from the saved spin, not the current one, so the shrink doesn't compound from frame to
  // frame and a rotating brick stops at the angle it was hit at.
  spin = shrink * saved_spin_;
}

void brick::hit(time_stamp now) {
  is_hit = true;
  hit_time_ = now;
  // Saved before effect_matrix() is called, since that reads saved_spin_.
  saved_spin_ = spin;
  if (particles_ != nullptr && cls) {
    particles_->create(effects[0], cls->expl_effect, now);
    effects[0].set_transform(effect_matrix());
  }
  if (slots_ != nullptr) slots_->queue(0, destruction_sound);
  // Each call counts the brick out of its covers, so a second call for the same brick would lower
  // standing twice.
  for (cover_record* c : covers) c->standing -= 1;
}

D3DXMATRIX brick::effect_matrix() const {
  D3DXMATRIX s;
  D3DXMatrixScaling(&s, 0.6f, 0.6f, 0.6f);
  return s * saved_spin_ * placement;
}

// The centre goes through world_ and so is scaled, but the axes go through placement alone, which
// keeps them unit length as oriented_box requires. Scale enters through the half extents instead.
// Spin is left out, so a rotating brick keeps a fixed box.
void brick::update_box() {
  D3DXVECTOR3 c;
  D3DXVec3TransformCoord(&c, &box.centre, &world_);
  D3DXVECTOR3 ax;
  D3DXVECTOR3 az;
  D3DXVec3TransformNormal(&ax, &box.axis_x, &placement);
  D3DXVec3TransformNormal(&az, &box.axis_z, &placement);
  box2_.centre = {c.x, c.z};
  box2_.u = {ax.x, ax.z};
  box2_.v = {az.x, az.z};
  box2_.half_u = scale.x * box.half.x;
  box2_.half_v = scale.z * box.half.z;
  height_ = 2.0f * scale.y * box.half.y;
  base_height_ = c.y - scale.y * box.half.y;
}

void brick::set_base_height(float h) {
  // Solves for the translation that puts the box bottom at h. With h = 2, scale.y = 2, half.y =
  // 0.5 and centre.y = 0.25, y is 2.5, the centre lands at 3 and the bottom at 2.
  const float y = h + scale.y * box.half.y - scale.y * box.centre.y;
  placement._42 = y;
  // Scaling in front of placement doesn't touch the translation row, so both matrices take the
  // same y.
  world_._42 = y;
  update_box();
}

void brick::set_material_params() const {
  if (brick_material == nullptr || !cls) return;
  ID3DXEffect* e = brick_material->effect.get();
  if (e == nullptr) return;
  // Set even when zero, because the effect may be shared and would otherwise keep the last brick's
  // setting.
  e->SetInt("spec_enable", cls->specular_enable);
  if (cls->specular_enable == 0) return;
  e->SetFloat("spec_power", cls->specular_power);
  const D3DXVECTOR4 c{cls->specular_material[0], cls->specular_material[1], cls->specular_material[2],
                      cls->specular_material[3]};
  e->SetVector("spec_material", &c);
}

void brick::draw(const render_context&) { set_material_params(); }

void brick::draw_second_pass(const render_context&) {}

void static_brick::draw(const render_context& context) {
  set_material_params();
  if (static_mesh.get() == nullptr || context.camera == nullptr) return;
  draw_with_effect(*context.camera, spin * world_, brick_material, static_mesh.get(), texture.get());
}

void static_brick::draw_second_pass(const render_context&) {
  if (static_mesh.get() == nullptr || brick_material == nullptr) return;
  ID3DXEffect* e = brick_material->effect.get();
  if (e == nullptr) return;
  material::apply(*brick_material, brick_material->effect);
  set_material_params();
  const D3DXMATRIX w = spin * world_;
  e->SetMatrix("matrix_world", &w);
  e->SetTexture("tex_0", texture.get());
  // Parameters changed inside an active pass don't reach the device until they are committed, so
  // this must precede DrawSubset().
  e->CommitChanges();
  static_mesh->DrawSubset(0);
}

void animated_brick::draw(const render_context& context) {
  set_material_params();
  if (skinned_mesh.get() == nullptr || brick_material == nullptr || context.camera == nullptr) return;
  skin_mesh::draw(*context.camera, context.device, spin * world_, brick_material->effect, pose, skinned_mesh, texture);
}

void animated_brick::update(time_stamp now) {
  brick::update(now);
  // Posed from the clock itself, not from the brick's age, so bricks sharing a mesh move in step.
  if (skinned_mesh.get() != nullptr) skin_mesh::compute_palette(skinned_mesh, static_cast<float>(time_to_seconds(now)), pose);
}

}  // namespace krel::play
