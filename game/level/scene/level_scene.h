#pragma once
// Turns a level file's contents into an arena: walls from the outlines, the
// drawn scenery and particle effects of the surroundings, and the bricks.
#include <vector>

#include "engine/gfx/resources/resource_set.h"
#include "game/level/level_data.h"
#include "game/play/bricks/brick.h"
#include "game/play/bricks/brick_class.h"
#include "game/play/collision/oriented_box.h"

namespace krel {
class mmgr;
class particle_manager;
}  // namespace krel

namespace krel::play {
class arena;
class sound_slots;
struct render_context;
}  // namespace krel::play

namespace krel {

// Filled by the caller; nothing is owned. A null cache leaves its resources
// empty.
struct level_build_context {
  const play::render_context* render = nullptr;
  const level_data* level = nullptr;
  resource_cache<ID3DXMesh>* static_meshes = nullptr;
  resource_cache<skin_mesh_entry>* skin_meshes = nullptr;
  resource_cache<IDirect3DTexture9>* textures = nullptr;
  resource_cache<sound>* sounds = nullptr;
  play::sound_slots* slots = nullptr;
  mmgr* materials = nullptr;
  particle_manager* particles = nullptr;
};

// Draw-sort layers of the scene items.
inline constexpr int surrounding_layer_plain = 4;
inline constexpr int surrounding_layer_kind7 = 8;
inline constexpr int surrounding_layer_shadow = 16;

// Walls, surroundings, bricks, then the bricks stacked.
void build_level_scene(const level_build_context& context, const play::brick_class_map& classes, play::arena& out);

// One wall a unit thick per edge, on the side opposite the edge's left
// normal; the last point joins the first. Edges shorter than a hair are
// skipped, since they have no direction.
void build_outline_walls(level_vec2 offset, const std::vector<level_vec2>& points,
                         std::vector<play::oriented_box>& walls);

// Logs on the error channel when a shadow surrounding is not drawn with
// the shadow material (it still sorts as a shadow).
int surrounding_sort_class(const std::wstring& material_name, int kind);

play::brick_box make_brick_box(const level_vec3_pair& box, const level_vec3& scale, const level_vec3& position,
                               const level_quaternion& rotation);

// Where a level's brick stands and the box it collides with: the level's
// box shrunk to 0.99 across the field so neighbours do not touch, the
// placement without its scale, which is kept apart.
play::brick_placement level_brick_placement(const level_brick& r);

// rotation x scale x translation
D3DXMATRIX level_transform_matrix(const level_transform& t);

}  // namespace krel
