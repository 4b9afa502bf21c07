#include "engine/gfx/gui/gui_mesh_item.h"

#include <vector>

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/skin/skin_mesh.h"

namespace krel {

void screen_matrix(camera_matrices& out, const camera_matrices& source, float x, float y, int viewport_width,
                   int viewport_height) {
  out = source;
  D3DXMATRIX shift, projection;
  D3DXMatrixTranslation(&shift, 2.0f * x / static_cast<float>(viewport_width) - 1.0f,
                        1.0f - 2.0f * y / static_cast<float>(viewport_height), 0.0f);
  D3DXMatrixMultiply(&projection, &source.projection, &shift);
  camera_matrices::set_projection(out, projection);
}

void gui_mesh_item::draw(dx9_device& device) {
  if (material_ == nullptr || !mesh_) return;
  ID3DXEffect* effect = material_->effect.get();
  if (effect == nullptr) return;
  const D3DVIEWPORT9& vp = device.viewport();
  camera_matrices camera;
  screen_matrix(camera, camera_, static_cast<float>(x_), static_cast<float>(y_), static_cast<int>(vp.Width),
                static_cast<int>(vp.Height));
  // One palette reused by every item: the GUI draws on the main thread only
  // and allocates nothing per frame once the largest mesh has been seen.
  static std::vector<D3DXMATRIX> palette;
  skin_mesh::compute_palette(mesh_, time_, palette);
  D3DXMATRIX world;
  D3DXMatrixScaling(&world, scale_, scale_, scale_);
  // The material's constants and textures go on its effect first, or the
  // mesh shows whatever the previous user of the effect left there.
  material::apply(*material_, material_->effect);
  if (transparent_) {
    technique_scope transparent(effect, "transparent");
    effect->SetFloat("skin_mesh_alpha", alpha_);
    skin_mesh::draw(camera, &device, world, material_->effect, palette, mesh_, texture_);
  } else {
    skin_mesh::draw(camera, &device, world, material_->effect, palette, mesh_, texture_);
  }
}

void gui_queue_mesh_item(gui_point position, gui_context& gui, const camera_matrices& camera, float scale,
                         const material* m, const texture_handle& texture, const skin_mesh_handle& mesh, float time,
                         bool transparent, float alpha) {
  gui_queue_item<gui_mesh_item>(gui, camera, position.x, position.y, scale, alpha, m, texture, mesh, time,
                                transparent);
}

}  // namespace krel
