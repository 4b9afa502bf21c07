#pragma once
// One bonus kind's carrier as bonus_carriers.sp configures it, and the look
// built from it that the carrier and its effect share.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/props/props_reader.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/resources/resource_set.h"
#include "port/d3dx9math.h"

namespace krel {
struct material;
}

namespace krel::play {

class arena;
class bat;

struct bonus_carrier_config {
  std::wstring effect;
  float effect_offset[3] = {0.0f, 0.0f, 0.0f};
  float effect_orient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::wstring skin_mesh;
  std::wstring skin_material;
  std::wstring attach_mesh;
  std::wstring attach_tex_0;
  std::wstring attach_material;
  std::wstring texture;
  int score = 1;
  int count = 1;  // read, no effect
  float speed = 6.0f;
  float accel = 0.0f;  // read and carried, no effect
  float radius = 0.8f;
  bool use_hit_velocity = true;
  std::wstring pick_up_sound;
  std::wstring spawn_sound;
  std::wstring name;
  std::wstring hud_format;
  float opacity = 0.5f;
  bool alpha_blend = false;
  bool difficulty_affected = false;
};

// A missing section, or one that is not a composite, leaves the defaults.
void read_bonus_carrier_section(const props::props_composite& root, const std::wstring& name,
                                bonus_carrier_config& out);
// out[kind] for the 27 kinds.
void read_bonus_carrier_configs(const props::props_composite& root, bonus_carrier_config* out);

struct bonus_carrier_visual {
  particle_handle effect;
  D3DXMATRIX effect_offset_matrix;
  std::wstring name;
  std::wstring hud_format;
  skin_mesh_handle skin_mesh;
  const material* skin_material = nullptr;
  texture_handle skin_texture;
  skin_mesh_handle attach_mesh;
  const material* attach_material = nullptr;
  texture_handle attach_texture;
  int score = 1;
  float speed = 6.0f;
  float accel = 0.0f;
  float radius = 0.8f;
  float opacity = 0.5f;
  bool use_hit_velocity = true;
  bool alpha_blend = false;
  sound_handle pick_up_sound;
  sound_handle spawn_sound;
  mesh_handle shadow_mesh;
  const material* shadow_material = nullptr;
};

// Resources load through the arena's caches when it has them; a missing
// cache leaves that part of the look empty.
void create_bonus_carrier_visual(arena& a, bonus_carrier_visual& out, time_stamp now,
                                 const bonus_carrier_config& config);

// The model a magnet or weapon shows on the bat, looped from the effect's
// start.
void pose_power_up_model(time_stamp start, time_stamp now, const bonus_carrier_visual& look,
                         std::vector<D3DXMATRIX>& pose);
void draw_power_up_model(const bonus_carrier_visual& look, const bat& b, const camera_matrices& camera,
                         arena& a, const std::vector<D3DXMATRIX>& pose);

}  // namespace krel::play
