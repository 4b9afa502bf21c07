// Drawing the arena: the level's static scene and the play objects on it.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/draw/draw_with_effect.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

namespace {

// Draws the arena through two entry points. draw_scene_items walks scene_items one layer at a
// time, opaque items before blended ones, and renders the particles once within the first layer.
// draw handles the play objects: shadows first, then balls, carriers and shots, the bricks through
// draw_brick_list, the bat, the effects and the gloss. The camera goes into an effect once before
// its passes begin, so the items inside a pass loop set only their own values.
void set_camera(ID3DXEffect* e, const camera_matrices& camera) {
  const D3DXMATRIX rotation = camera_rotation(camera);
  e->SetMatrix("matrix_tex1", &rotation);
  e->SetMatrix("matrix_view", &camera.view);
  e->SetMatrix("matrix_projection", &camera.projection);
}

void draw_item(const arena_render_item& item, ID3DXEffect* e, dx9_device*) {
  if (item.mesh.get() == nullptr) return;
  float alpha = 1.0f;
  if (item.cover) {
    if (item.cover->standing == 0) return;
    // The share still standing fades the item: 3 standing of 4 attached gives 0.75. The cast keeps
    // the division from being a whole-number one, and an attached count of 0 gives 1 instead of a
    // division by zero.
    alpha = item.cover->attached > 0 ? static_cast<float>(item.cover->standing) / item.cover->attached : 1.0f;
  }
  e->SetFloat("mesh_alpha", alpha);
  e->SetMatrix("matrix_world", &item.world);
  e->SetTexture("tex_0", item.texture.get());
  // The item is drawn inside a running pass, where changed effect parameters reach the device only
  // after CommitChanges.
  e->CommitChanges();
  item.mesh->DrawSubset(0);
}

void apply_material(const arena_render_item& item, const resource_handle<ID3DXEffect>& effect) {
  if (item.item_material != nullptr) material::apply(*item.item_material, effect);
}

// The key is the view depth for transparent bricks and 0 for opaque ones. The raw pointer is good
// for one draw call, as the arena's lists own the bricks.
struct keyed_brick {
  float key;
  brick* b;
};

// Bricks that draw in a shared pass loop, and the animated ones, which draw
// their own skinned mesh outside it.
void draw_brick_list(const std::vector<keyed_brick>& list, const camera_matrices& camera, const render_context& rc,
                     const char* technique) {
  // The first brick that is not animated and has an effect lends that effect to the pass loop of
  // the whole list. Without such a brick the loop is skipped and only animated bricks are drawn.
  const material* first = nullptr;
  for (const keyed_brick& k : list)
    if (dynamic_cast<animated_brick*>(k.b) == nullptr && k.b->brick_material != nullptr &&
        k.b->brick_material->effect.get() != nullptr) {
      first = k.b->brick_material;
      break;
    }
  if (first != nullptr) {
    ID3DXEffect* e = first->effect.get();
    // The technique has to be chosen before the passes begin. With a null name the scope stays
    // empty and the effect keeps its current technique.
    std::optional<technique_scope> scope;
    if (technique != nullptr) scope.emplace(e, technique);
    set_camera(e, camera);
    effect_pass_scope passes(first->effect);
    for (; passes.pass_index < passes.pass_count; passes.next())
      for (const keyed_brick& k : list)
        if (dynamic_cast<animated_brick*>(k.b) == nullptr) k.b->draw_second_pass(rc);
    passes.end();
  }
  for (const keyed_brick& k : list)
    if (dynamic_cast<animated_brick*>(k.b) != nullptr && rc.device != nullptr) k.b->draw(rc);
}

}  // namespace

// scene_items must be sorted by ascending layer, because the end of each layer is found by binary
// search. The first item's effect serves the whole scene, so without it nothing is drawn, not even
// the particles.
void arena::draw_scene_items(const camera_matrices& camera) {
  if (scene_items.empty() || scene_items.front()->item_material == nullptr) return;
  const resource_handle<ID3DXEffect>& fx = scene_items.front()->item_material->effect;
  ID3DXEffect* e = fx.get();
  if (e == nullptr) return;
  set_camera(e, camera);
  struct keyed_item {
    float key;
    const arena_render_item* item;
  };
  std::vector<keyed_item> blended;
  bool particles_drawn = false;
  std::size_t begin = 0;
  while (begin < scene_items.size()) {
    const int layer = scene_items[begin]->layer;
    // Finds the first item of a higher layer. With layers 0, 0, 1, 16 the ranges are [0,2), [2,3)
    // and [3,4).
    const auto end_it = std::upper_bound(
        scene_items.begin() + static_cast<std::ptrdiff_t>(begin), scene_items.end(), layer,
        [](int l, const std::unique_ptr<arena_render_item>& it) { return l < it->layer; });
    const std::size_t end = static_cast<std::size_t>(end_it - scene_items.begin());
    blended.clear();
    {
      effect_pass_scope passes(fx);
      for (; passes.pass_index < passes.pass_count; passes.next())
        for (std::size_t i = begin; i < end; ++i) {
          const arena_render_item& item = *scene_items[i];
          if (item.blended) continue;
          apply_material(item, fx);
          draw_item(item, e, device);
        }
      passes.end();
    }
    for (std::size_t i = begin; i < end; ++i) {
      const arena_render_item& item = *scene_items[i];
      if (!item.blended) continue;
      const D3DXMATRIX& m = camera.view_projection;
      // This is the z of the item's origin after the view-projection matrix, worked out as row
      // vector times matrix. Only the origin counts, not the extent of the mesh.
      const float key = item.world._41 * m._13 + item.world._42 * m._23 + item.world._43 * m._33 + m._43;
      blended.push_back({key, &item});
    }
    // Particles come after the first layer's opaque items and before its blended ones, so the
    // blended items and all later layers are drawn on top of them.
    if (!particles_drawn) {
      if (particles != nullptr) particles->render(camera, 1);
      particles_drawn = true;
    }
    // The larger key goes first. The stable sort keeps items with equal keys in scene order, so
    // they do not swap places from frame to frame.
    std::stable_sort(blended.begin(), blended.end(), [](const keyed_item& a, const keyed_item& b) {
      if (a.item->layer != b.item->layer) return a.item->layer < b.item->layer;
      return a.key > b.key;
    });
    if (!blended.empty()) {
      effect_pass_scope passes(fx);
      for (; passes.pass_index < passes.pass_count; passes.next())
        for (const keyed_item& k : blended) {
          apply_material(*k.item, fx);
          draw_item(*k.item, e, device);
        }
      passes.end();
    }
    begin = end;
  }
}

void arena::draw(const camera_matrices& camera) {
  for (const auto& c : carriers) {
    const bonus_carrier_visual& v = *c->visual;
    if (v.shadow_mesh.get() == nullptr || v.shadow_material == nullptr) continue;
    D3DXMATRIX m;
    // position.y of a carrier runs along the field's z axis, hence the third coordinate. The
    // height of 0.1 keeps the shadow above the floor at 0.
    D3DXMatrixTranslation(&m, c->position.x, 0.1f, c->position.y);
    draw_with_effect(camera, m, v.shadow_material, v.shadow_mesh.get());
  }
  for (const auto& b : balls) b->draw_shadow(camera);
  for (const auto& b : lost_balls) b->draw_shadow(camera);
  if (player_bat) player_bat->draw_shadow(camera);
  for (const auto& b : balls) b->draw(camera);
  for (const auto& b : lost_balls) b->draw(camera);
  for (const auto& c : carriers) c->draw(camera);
  for (const auto& p : projectiles) p->draw(camera);

  std::vector<keyed_brick> opaque, transparent;
  auto sort_in = [&](const std::shared_ptr<brick>& b) {
    if (b->cls && b->cls->sorting != 0) {
      const vec2 c = b->box2().centre;
      const D3DXMATRIX& v = camera.view;
      // The centre's y is the field's z and pairs with _33, while the base height is the world's y
      // and pairs with _23.
      const float z = c.x * v._13 + b->base_height() * v._23 + c.y * v._33 + v._43;
      // Each list is capped at max_bricks; a brick beyond that is not drawn in this frame.
      if (transparent.size() < max_bricks) transparent.push_back({z, b.get()});
    } else if (opaque.size() < max_bricks) {
      opaque.push_back({0.0f, b.get()});
    }
  };
  for (const auto& b : bricks) sort_in(b);
  for (const auto& b : finished_bricks) sort_in(b);
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const keyed_brick& a, const keyed_brick& b) { return a.key < b.key; });
  const render_context rc{&camera, device};
  // Opaque bricks are drawn first, so that the transparent ones blend over them.
  draw_brick_list(opaque, camera, rc, nullptr);
  draw_brick_list(transparent, camera, rc, "transparent_brick");

  if (player_bat) {
    const bat& bt = *player_bat;
    if (bt.model.skin.get() != nullptr && bt.model.skin_material != nullptr && device != nullptr)
      skin_mesh::draw(camera, device, bt.world_matrix(), bt.model.skin_material->effect, bt.palette, bt.model.skin,
                      bt.model.texture);
  }
  for (const auto& e : effects) e->draw(camera);
  for (const auto& b : balls) b->draw_gloss(camera);
  for (const auto& b : lost_balls) b->draw_gloss(camera);
}

}  // namespace krel::play
