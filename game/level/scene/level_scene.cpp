/*
 * Turns a decoded level into the contents of an arena. build_level_scene makes collision walls
 * from the outlines, then render items or particle effects from the surroundings, then the bricks,
 * and stacks these once they are all in. The geometry helpers work on plain values alone, while
 * meshes, textures and sounds come from the caches in the build context. A cache that is null
 * gives empty handles, so a scene can be built without it.
 */
#include "game/level/scene/level_scene.h"

#include <cmath>
#include <memory>

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/arena/arena.h"

namespace krel {

namespace {

// Edges below this length get no wall, since their direction comes from a division by the length.
constexpr float shortest_edge = 1e-5f;

template <class T>
resource_handle<T> get_or_empty(resource_cache<T>* cache, const std::wstring& name) {
  if (!cache || name.empty()) return {};
  return cache->get(name, 0);
}

const material* material_or_null(mmgr* materials, const std::wstring& name) {
  return materials ? materials->get(name) : nullptr;
}

D3DXQUATERNION to_d3dx(const level_quaternion& q) { return D3DXQUATERNION(q.x, q.y, q.z, q.w); }

// The kind chooses the layer but the material's name decides on blending, so a shadow made with
// surrounding.shadow is not marked as blended.
void add_drawn_surrounding(const level_build_context& c, const level_surrounding& s, play::arena& out) {
  play::arena_render_item item;
  item.layer = surrounding_sort_class(s.material, s.kind);
  item.blended = s.material == L"surrounding.alpha" || s.material == L"surrounding.add";
  item.world = level_transform_matrix(s.transform);
  item.mesh = get_or_empty(c.static_meshes, s.mesh);
  item.texture = get_or_empty(c.textures, s.texture);
  out.add_scene_item(material_or_null(c.materials, s.material), item);
}

// Without a particle manager the effect is left out. Otherwise it starts at the arena's current
// time, and the arena is given the handle to hold, as the local one ends with this function.
void add_effect_surrounding(const level_build_context& c, const level_surrounding& s, play::arena& out) {
  if (!c.particles) return;
  particle_handle h = c.particles->create(s.effect, out.now);
  h.set_transform(level_transform_matrix(s.transform));
  out.hold_effect_instance(h);
}

// Returns null for a class name the map does not hold. The caller skips such a brick, so the level
// still loads without it and only the debug log tells.
std::shared_ptr<play::brick> make_brick(const level_build_context& c, const play::brick_class_map& classes,
                                        const level_brick& r) {
  const auto found = classes.find(r.class_name);
  if (found == classes.end()) {
    KREL_LOG(log_debug(), to_narrow(r.class_name) << " class not found");
    return nullptr;
  }
  const play::brick_class& cls = *found->second;
  play::brick_placement p = level_brick_placement(r);
  p.brick_material = material_or_null(c.materials, r.material);
  p.texture = get_or_empty(c.textures, r.texture);
  if (!cls.expl_sound.empty()) p.destruction_sound = get_or_empty(c.sounds, cls.expl_sound);
  if (!cls.hit_sound.empty()) p.hit_sound = get_or_empty(c.sounds, cls.hit_sound);
  p.cls = found->second;
  std::shared_ptr<play::brick> b;
  if (cls.animated == 0) {
    p.static_mesh = get_or_empty(c.static_meshes, L"brick/" + r.mesh);
    b = std::make_shared<play::static_brick>(p, c.particles, c.slots);
  } else {
    p.skinned_mesh = get_or_empty(c.skin_meshes, L"brick/" + r.mesh);
    b = std::make_shared<play::animated_brick>(p, c.particles, c.slots);
  }
  // No shared_ptr to the brick exists while its constructor runs, so the brick gets its reference
  // to itself here.
  b->self = b;
  return b;
}

}  // namespace

// As the scale follows the rotation, it acts along the axes of the surrounding space, not the
// mesh's own. With a quarter turn about z and a scale of (2, 1, 1), the point (1, 0, 0) turns to
// (0, 1, 0) and is not stretched. The position is added last and so stays unscaled.
D3DXMATRIX level_transform_matrix(const level_transform& t) {
  const D3DXQUATERNION q = to_d3dx(t.rotation);
  D3DXMATRIX r, s, m;
  D3DXMatrixRotationQuaternion(&r, &q);
  D3DXMatrixScaling(&s, t.scale.x, t.scale.y, t.scale.z);
  D3DXMatrixMultiply(&m, &r, &s);
  m._41 += t.position.x;
  m._42 += t.position.y;
  m._43 += t.position.z;
  return m;
}

// Makes each edge a box one unit thick with one face on the edge, lying to the left of the
// direction of travel (y up). From (0, 0) to (4, 0), v is (0, -1) and the centre (2, 0.5), so the
// wall covers x 0 to 4 and y 0 to 1. The order of the points thus decides the side: a clockwise
// outline has its walls outside.
void build_outline_walls(level_vec2 offset, const std::vector<level_vec2>& points,
                         std::vector<play::oriented_box>& walls) {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const level_vec2 p0{points[i].x + offset.x, points[i].y + offset.y};
    // The modulo joins the last point to the first and closes the outline.
    const level_vec2 p1{points[(i + 1) % n].x + offset.x, points[(i + 1) % n].y + offset.y};
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a length that is not a number is skipped as well.
    if (!(length >= shortest_edge)) continue;
    const play::vec2 u(dx / length, dy / length);
    const play::vec2 v(dy / length, -dx / length);
    play::oriented_box wall;
    wall.centre = play::vec2((p0.x + p1.x) * 0.5f - 0.5f * v.x, (p0.y + p1.y) * 0.5f - 0.5f * v.y);
    wall.u = u;
    wall.v = v;
    wall.half_u = length * 0.5f;
    wall.half_v = 0.5f;
    walls.push_back(wall);
  }
}

// Kind 5 goes to the shadow layer whatever its material; another name than surrounding.shadow is
// only logged.
int surrounding_sort_class(const std::wstring& material_name, int kind) {
  if (kind == 5) {
    if (material_name != L"surrounding.shadow")
      KREL_LOG(log_error(), "material == " << to_narrow(material_name) << ", but type is shadow!");
    return surrounding_layer_shadow;
  }
  return kind == 7 ? surrounding_layer_kind7 : surrounding_layer_plain;
}

play::brick_placement level_brick_placement(const level_brick& r) {
  play::brick_placement p;
  const level_vec3& bs = r.box_transform.scale;
  // The box is narrowed to 99 % in x and z and keeps its full height. Two boxes 2 wide with
  // centres 2 apart have half widths of 0.99, which leaves a gap of 0.02 between them.
  p.box = make_brick_box(r.box, {bs.x * 0.99f, bs.y, bs.z * 0.99f}, r.box_transform.position,
                         r.box_transform.rotation);
  level_transform unscaled = r.placement;
  // The scale is kept apart in p.scale, so it is taken out of the matrix here; left in, it would
  // be held twice.
  unscaled.scale = {1.0f, 1.0f, 1.0f};
  p.placement = level_transform_matrix(unscaled);
  p.scale = D3DXVECTOR3(r.placement.scale.x, r.placement.scale.y, r.placement.scale.z);
  D3DXMatrixIdentity(&p.spin);
  return p;
}

// Scale changes only the half sizes and rotation only the axes; neither moves the centre. With x
// from 0 to 4, a scale of 0.5 and a position of 10, the centre is at 12 and the half size is 1.
play::brick_box make_brick_box(const level_vec3_pair& box, const level_vec3& scale, const level_vec3& position,
                               const level_quaternion& rotation) {
  play::brick_box out;
  out.centre = D3DXVECTOR3((box.minimum.x + box.maximum.x) * 0.5f + position.x,
                           (box.minimum.y + box.maximum.y) * 0.5f + position.y,
                           (box.minimum.z + box.maximum.z) * 0.5f + position.z);
  out.half = D3DXVECTOR3((box.maximum.x - box.minimum.x) * 0.5f * scale.x,
                         (box.maximum.y - box.minimum.y) * 0.5f * scale.y,
                         (box.maximum.z - box.minimum.z) * 0.5f * scale.z);
  const D3DXQUATERNION q = to_d3dx(rotation);
  D3DXMATRIX r;
  D3DXMatrixRotationQuaternion(&r, &q);
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  D3DXVec3TransformNormal(&out.axis_x, &x, &r);
  D3DXVec3TransformNormal(&out.axis_y, &y, &r);
  D3DXVec3TransformNormal(&out.axis_z, &z, &r);
  return out;
}

// c.level has to be set. Walls, items and bricks are added to what the arena already holds, so a
// second call on the same arena would double them.
void build_level_scene(const level_build_context& c, const play::brick_class_map& classes, play::arena& out) {
  const level_data& level = *c.level;
  for (const level_outline& outline : level.outlines) build_outline_walls({0.0f, 0.0f}, outline.points, out.walls);
  for (const level_surrounding& s : level.surroundings) {
    switch (s.kind) {
      case 2:
      case 5:
      case 7:
        add_drawn_surrounding(c, s, out);
        break;
      case 4:
        add_effect_surrounding(c, s, out);
        break;
      default:
        break;
    }
  }
  // The bricks are collected here first, so an exception while making one leaves the arena's own
  // list as it was.
  std::vector<std::shared_ptr<play::brick>> built;
  for (const level_brick& r : level.bricks)
    if (auto b = make_brick(c, classes, r)) built.push_back(std::move(b));
  for (auto& b : built) out.bricks.push_back(std::move(b));
  // Has to follow the last push_back, so that it works on the full set of bricks.
  out.stack_bricks();
}

}  // namespace krel
