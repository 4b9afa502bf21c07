/*
 * Turns the configuration of the bonus kinds into the looks that carriers and effects use. The
 * sections are read into an array of plain configs indexed by kind; later a config is resolved
 * into a visual, with its names replaced by meshes, materials, textures, sounds and display texts
 * from the arena's caches. The last two functions animate and draw the model attached to the bat,
 * and need the pose computed before the draw.
 */
#include "game/play/bonus/carrier_config.h"

#include <algorithm>

#include "engine/core/math_wrappers.h"
#include "engine/core/string_table.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "game/play/arena/arena.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/common/game_record.h"

namespace krel::play {

// Returns early without touching out, so a caller that wants defaults must pass a freshly
// constructed config.
void read_bonus_carrier_section(const props::props_composite& root, const std::wstring& name,
                                bonus_carrier_config& out) {
  const props::props_value* v = root.find_value(name);
  const props::props_composite* found = v != nullptr ? v->composite() : nullptr;
  if (found == nullptr) return;
  props::props_reader r(*found);
  static const float zero[3] = {0.0f, 0.0f, 0.0f};
  // The identity quaternion, with w last: no rotation unless the section gives one.
  static const float orient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The fallbacks given here repeat the initial values in bonus_carrier_config. Keep the two in
  // step, or a missing key and a missing section will yield different carriers.
  r.read_string(L"effect", out.effect)
      .read_vec3(L"effect_offset", out.effect_offset, zero)
      .read_effect_orient(out.effect_orient, orient)
      .read_string(L"skin_mesh", out.skin_mesh)
      .read_string(L"skin_material", out.skin_material)
      .read_string(L"attach_mesh", out.attach_mesh)
      .read_string(L"attach_tex_0", out.attach_tex_0)
      .read_string(L"attach_material", out.attach_material)
      .read_string(L"texture", out.texture)
      .read_int(L"score", out.score, 1)
      .read_int(L"count", out.count, 1)
      .read_float(L"speed", out.speed, 6.0f)
      .read_float(L"accel", out.accel, 0.0f)
      .read_float(L"radius", out.radius, 0.8f)
      .read_bool(L"use_hit_velocity", out.use_hit_velocity, true)
      .read_string(L"pick_up_sound", out.pick_up_sound)
      .read_string(L"spawn_sound", out.spawn_sound)
      .read_string(L"name", out.name)
      .read_string(L"hud_format", out.hud_format)
      .read_float(L"opacity", out.opacity, 0.5f)
      .read_bool(L"alpha_blend", out.alpha_blend, false)
      .read_bool(L"difficulty_affected", out.difficulty_affected, false);
}

// out must point to at least kind_count configs, since each is written at its kind's index.
void read_bonus_carrier_configs(const props::props_composite& root, bonus_carrier_config* out) {
  using namespace bonus;
  // This sets only the order in which sections are read; the result still lands in out[kind]. A
  // kind dropped from the list would keep its defaults, and the zero filling the last slot would
  // read k_magnet a second time.
  static constexpr int order[kind_count] = {
      k_magnet,         k_minigun,        k_laser,           k_rocket,       k_multiple_balls, k_scale_plus,
      k_scale_minus,    k_score_plus,     k_score_minus,     k_speed_up,     k_speed_down,     k_score_blob0,
      k_score_blob1,    k_score_blob2,    k_explosive_ball,  k_acid_ball,    k_no_explosive_ball,
      k_no_acid_ball,   k_crazy_balls,    k_lightning,       k_score_magnet, k_freeze,         k_extra_life,
      k_next_level,     k_guard_band,     k_small_ball,      k_big_ball};
  for (int kind : order) read_bonus_carrier_section(root, section_name(kind), out[kind]);
}

void create_bonus_carrier_visual(arena& a, bonus_carrier_visual& out, time_stamp now,
                                 const bonus_carrier_config& c) {
  // Starting from a fresh value drops handles and pointers left from earlier use, so the branches
  // skipped below leave those parts empty.
  out = bonus_carrier_visual{};
  // Identity stands for no offset, and is replaced only when a particle effect is created.
  D3DXMatrixIdentity(&out.effect_offset_matrix);
  resource_set* res = a.resources;
  if (!c.effect.empty() && a.particles != nullptr) {
    a.particles->create(out.effect, c.effect, now);
    const D3DXVECTOR3 t{c.effect_offset[0], c.effect_offset[1], c.effect_offset[2]};
    const D3DXQUATERNION q{c.effect_orient[0], c.effect_orient[1], c.effect_orient[2], c.effect_orient[3]};
    // The offset is built once here; the carrier multiplies it with its world matrix on each
    // update.
    rotation_translation_matrix(out.effect_offset_matrix, t, q);
  }
  // The model needs both a mesh and a material name; with either one empty, neither is loaded and
  // the texture is skipped as well. bonus_carrier::draw then returns without drawing.
  if (!c.skin_mesh.empty() && !c.skin_material.empty()) {
    if (res != nullptr && res->skin_meshes) out.skin_mesh = res->skin_meshes->get(c.skin_mesh, 2);
    if (a.materials != nullptr) out.skin_material = a.materials->get(c.skin_material);
    if (res != nullptr && res->textures && !c.texture.empty()) out.skin_texture = res->textures->get(c.texture, 0);
  }
  // Here the mesh name alone is enough to load the mesh, but without a material
  // draw_power_up_model draws nothing.
  if (!c.attach_mesh.empty()) {
    if (res != nullptr && res->skin_meshes) out.attach_mesh = res->skin_meshes->get(c.attach_mesh, 2);
    if (a.materials != nullptr && !c.attach_material.empty()) out.attach_material = a.materials->get(c.attach_material);
    if (res != nullptr && res->textures && !c.attach_tex_0.empty())
      out.attach_texture = res->textures->get(c.attach_tex_0, 0);
  }
  out.score = c.score;
  out.speed = c.speed;
  out.accel = c.accel;
  out.radius = c.radius;
  out.use_hit_velocity = c.use_hit_velocity;
  // The shadow's material and mesh have fixed names and are the same for all kinds.
  if (a.materials != nullptr) out.shadow_material = a.materials->get(L"ball.shadow");
  if (res != nullptr && res->static_meshes) out.shadow_mesh = res->static_meshes->get(L"misc/identity_plane", 0);
  if (res != nullptr && res->static_sounds) {
    if (!c.pick_up_sound.empty()) out.pick_up_sound = res->static_sounds->get(c.pick_up_sound, 0);
    if (!c.spawn_sound.empty()) out.spawn_sound = res->static_sounds->get(c.spawn_sound, 0);
  }
  std::wstring key = c.name;
  // The suffix becomes part of the string table key, so each difficulty can have its own text. The
  // clamp keeps the index in the table: a difficulty of 5 uses row 2, and -1 uses row 0.
  if (c.difficulty_affected) key += difficulty_table[std::clamp(a.difficulty, 0, 2)].suffix;
  out.name = string_table_get(key);
  out.hud_format = string_table_get(c.hud_format);
  out.opacity = c.opacity;
  out.alpha_blend = c.alpha_blend;
}

// Without an attached mesh pose keeps its old contents, which is harmless because the draw checks
// the same handle.
void pose_power_up_model(time_stamp start, time_stamp now, const bonus_carrier_visual& look,
                         std::vector<D3DXMATRIX>& pose) {
  if (look.attach_mesh.get() == nullptr) return;
  skin_mesh::compute_palette(look.attach_mesh, static_cast<float>(elapsed_seconds(start, now)), pose);
}

// pose must come from pose_power_up_model for the same look. The bat supplies the world matrix, so
// the model follows the bat and not the carrier.
void draw_power_up_model(const bonus_carrier_visual& look, const bat& b, const camera_matrices& camera, arena& a,
                         const std::vector<D3DXMATRIX>& pose) {
  if (look.attach_mesh.get() == nullptr || look.attach_material == nullptr || a.device == nullptr) return;
  skin_mesh::draw(camera, a.device, b.power_up_matrix(), look.attach_material->effect, pose, look.attach_mesh,
                  look.attach_texture);
}

}  // namespace krel::play
