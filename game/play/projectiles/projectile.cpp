/*
 * Turns a configuration section into a shared weapon description and moves single shots by it.
 * read_projectile_section fills a projectile_config, projectile_type::load resolves its names into
 * resources, and many projectiles then point at the one constant type while keeping their own
 * position, age and remaining strength. A shot must be started before it is updated, because
 * update measures its step from start_time and age. Field positions are two-dimensional:
 * position.y becomes world z.
 */
#include "game/play/projectiles/projectile.h"

#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/draw/draw_with_effect.h"

namespace krel::play {

void read_projectile_section(const props::props_composite& root, const std::wstring& name, projectile_config& out) {
  const props::props_value* v = root.find_value(name);
  const props::props_composite* found = v != nullptr ? v->composite() : nullptr;
  // The reader works on an empty composite when the section is not there, so the defaults below
  // are applied by the same calls and are listed once.
  const props::props_composite empty;
  props::props_reader r(found != nullptr ? *found : empty);
  static const float size[2] = {1.0f, 10.0f};
  static const float zero[3] = {0.0f, 0.0f, 0.0f};
  static const float orient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  r.read_int(L"geom_type", out.geom_type, 0)
      .read_float(L"radius", out.radius, 0.5f)
      .read_float(L"lifetime", out.lifetime, -1.0f)
      .read_float(L"speed", out.speed, 1.0f)
      .read_int(L"damage", out.damage, 1)
      .read_int(L"strength", out.strength, 1)
      .read_vec2(L"size", out.size, size)
      .read_int(L"autofire_interval", out.autofire_interval, 0)
      .read_int(L"ammo", out.ammo, 1)
      .read_vec3(L"effect_offset", out.effect_offset, zero)
      .read_effect_orient(out.effect_orient, orient)
      .read_string(L"mesh", out.mesh)
      .read_string(L"texture", out.texture)
      .read_string(L"effect", out.effect)
      .read_string(L"stay_effect", out.stay_effect)
      .read_string(L"material", out.material)
      .read_string(L"shoot_sound", out.shoot_sound);
}

void projectile_type::load(projectile_type& t, const projectile_config& c, resource_set* resources,
                           const mmgr* materials) {
  t.geom_type = c.geom_type;
  t.radius = c.radius;
  t.lifetime = c.lifetime;
  t.speed = c.speed;
  t.damage = c.damage;
  t.strength = c.strength;
  t.ammo = c.ammo;
  t.size[0] = c.size[0];
  t.size[1] = c.size[1];
  t.effect_offset = {c.effect_offset[0], c.effect_offset[1], c.effect_offset[2]};
  t.effect_orient = {c.effect_orient[0], c.effect_orient[1], c.effect_orient[2], c.effect_orient[3]};
  t.autofire = c.autofire_interval > 0;
  // The interval is cast to unsigned, so it is converted only when positive; -5 gives no autofire
  // and an interval of 0.
  t.autofire_interval = t.autofire ? ms_to_time(static_cast<std::uint32_t>(c.autofire_interval)) : 0;
  if (resources != nullptr) {
    if (!c.mesh.empty() && resources->static_meshes) t.mesh = resources->static_meshes->get(c.mesh, 0);
    if (!c.texture.empty() && resources->textures) t.texture = resources->textures->get(c.texture, 0);
    if (!c.shoot_sound.empty() && resources->static_sounds) t.shoot_sound = resources->static_sounds->get(c.shoot_sound, 0);
  }
  if (!c.material.empty() && materials != nullptr) t.shot_material = materials->get(c.material);
  t.effect = c.effect;
  t.stay_effect = c.stay_effect;
}

// The type must not be null. strength is read through the member, which is declared before
// strength_left and so is already set, and not through the parameter, which has been moved from.
projectile::projectile(std::shared_ptr<const projectile_type> t, vec2 pos, particle_manager* particles)
    : type(std::move(t)), strength_left(type->strength), position(pos), particles_(particles) {}

D3DXMATRIX projectile::world_matrix() const {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, position.x, 0.5f, position.y);
  return m;
}

void projectile::draw(const camera_matrices& camera) const {
  if (type->mesh.get() == nullptr || type->shot_material == nullptr) return;
  // The shot meshes lie along x; the field's shots fly along z.
  const D3DXMATRIX swap{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  // With row vectors the swap acts first: a mesh point (a, b, c) becomes (c, b, a), and then moves
  // to the shot's place. In the other order the position would be swapped too.
  draw_with_effect(camera, swap * world_matrix(), type->shot_material, type->mesh.get(), type->texture.get());
}

D3DXMATRIX projectile::effect_matrix() const {
  D3DXMATRIX r, t;
  D3DXMatrixRotationQuaternion(&r, &type->effect_orient);
  D3DXMatrixTranslation(&t, type->effect_offset.x, type->effect_offset.y + 0.5f, type->effect_offset.z);
  // The effect turns about its own origin, is then offset from the shot, and last follows the
  // shot.
  return r * t * world_matrix();
}

void projectile::start(time_stamp now) {
  start_time = now;
  age = 0;
  if (!type->effect.empty() && particles_ != nullptr) {
    particles_->create(effect, type->effect, now);
    // The effect gets its place at once, without waiting for the first update.
    effect.set_transform(effect_matrix());
  }
}

void projectile::update(time_stamp now) {
  const time_stamp d = now - start_time;
  // The step is the difference between two ages, so age must be stored after it is used. At speed
  // 10, a step of 0.1 s moves a circle by 1.
  const float dt = static_cast<float>(elapsed_seconds(age, d));
  age = d;
  if (type->geom_type == 0) position.y += dt * type->speed;
  effect.set_transform(effect_matrix());
}

}  // namespace krel::play
