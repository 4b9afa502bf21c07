#pragma once
// The weapons' shots: their configuration (a section of
// projectile_config.sp), the description shared by every shot of a weapon,
// and one shot flying up the field from the bat.
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/props/props_reader.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/play/collision/oriented_box.h"
#include "port/d3dx9math.h"

namespace krel {
struct material;
class mmgr;
class particle_manager;
}  // namespace krel

namespace krel::play {

struct projectile_config {
  int geom_type = 0;  // 0 a moving circle; anything else stays put and never collides
  float radius = 0.5f;
  float lifetime = -1.0f;  // seconds the weapon lasts; 0 or less: no limit
  float speed = 1.0f;      // along +z
  int damage = 1;          // taken from a brick's hits left per touch
  int strength = 1;        // bricks one shot may touch; 0 or less: no limit
  float size[2] = {1.0f, 10.0f};
  int autofire_interval = 0;  // milliseconds; 0 or less: one shot per press
  int ammo = 1;
  float effect_offset[3] = {0.0f, 0.0f, 0.0f};
  float effect_orient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::wstring mesh;
  std::wstring texture;
  std::wstring effect;
  std::wstring stay_effect;
  std::wstring material;
  std::wstring shoot_sound;
};

// A missing section, or one that is not a composite, leaves every default.
void read_projectile_section(const props::props_composite& root, const std::wstring& name, projectile_config& out);

struct projectile_type {
  int geom_type = 0;
  float radius = 0.5f;
  float lifetime = -1.0f;
  float speed = 1.0f;
  int damage = 1;
  int strength = 1;
  bool autofire = false;
  int ammo = 1;
  time_stamp autofire_interval = 0;
  float size[2] = {1.0f, 10.0f};
  D3DXVECTOR3 effect_offset{0.0f, 0.0f, 0.0f};
  D3DXQUATERNION effect_orient{0.0f, 0.0f, 0.0f, 1.0f};
  mesh_handle mesh;
  texture_handle texture;
  const material* shot_material = nullptr;
  std::wstring effect;
  std::wstring stay_effect;
  sound_handle shoot_sound;

  // Resources load only when named; either source may be null (no look).
  static void load(projectile_type& out, const projectile_config& c, resource_set* resources, const mmgr* materials);
};

class projectile {
 public:
  projectile(std::shared_ptr<const projectile_type> type, vec2 position, particle_manager* particles);

  void start(time_stamp now);
  void update(time_stamp now);
  // translation (x, 0.5, z)
  D3DXMATRIX world_matrix() const;
  // Nothing without the type's mesh and material.
  void draw(const camera_matrices& camera) const;

  time_stamp start_time = 0;
  time_stamp age = 0;
  std::shared_ptr<const projectile_type> type;
  int strength_left;
  vec2 position;
  particle_handle effect;

 private:
  D3DXMATRIX effect_matrix() const;
  particle_manager* particles_;
};

}  // namespace krel::play
