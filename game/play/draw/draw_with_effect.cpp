/*
 * Both public overloads end in draw_passes, which sets effect parameters in a fixed order, so that
 * later values override earlier ones, and then draws the mesh once per pass.
 */
#include "game/play/draw/draw_with_effect.h"

#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/materials/material.h"

namespace krel::play {

D3DXMATRIX camera_rotation(const camera_matrices& camera) {
  D3DXMATRIX r = camera.inverse_view;
  // Row 4 holds the translation, as D3DX multiplies row vectors from the left.
  r._41 = r._42 = r._43 = 0.0f;
  return r;
}

void set_camera_and_world(ID3DXEffect* effect, const camera_matrices& camera, const D3DXMATRIX& world) {
  const D3DXMATRIX rotation = camera_rotation(camera);
  effect->SetMatrix("matrix_world", &world);
  effect->SetMatrix("matrix_tex1", &rotation);
  effect->SetMatrix("matrix_view", &camera.view);
  effect->SetMatrix("matrix_projection", &camera.projection);
}

namespace {

void draw_passes(const camera_matrices& camera, const D3DXMATRIX& world, const material* m, ID3DXMesh* mesh,
                 bool with_texture, IDirect3DTexture9* texture) {
  if (m == nullptr || mesh == nullptr) return;
  ID3DXEffect* effect = m->effect.get();
  if (effect == nullptr) return;
  if (with_texture) effect->SetTexture("tex_0", texture);
  material::apply(*m, m->effect);
  // The matrices follow the material so that none of its parameters can replace them, and they
  // precede the pass scope so that the passes start with them set.
  set_camera_and_world(effect, camera, world);
  effect_pass_scope scope(m->effect);
  for (; scope.pass_index < scope.pass_count; scope.next()) mesh->DrawSubset(0);
  scope.end();
}

}  // namespace

void draw_with_effect(const camera_matrices& camera, const D3DXMATRIX& world, const material* m, ID3DXMesh* mesh) {
  draw_passes(camera, world, m, mesh, false, nullptr);
}

// A null texture is still written to "tex_0", whereas the overload without one leaves that
// parameter as it was.
void draw_with_effect(const camera_matrices& camera, const D3DXMATRIX& world, const material* m, ID3DXMesh* mesh,
                      IDirect3DTexture9* texture) {
  draw_passes(camera, world, m, mesh, true, texture);
}

}  // namespace krel::play
