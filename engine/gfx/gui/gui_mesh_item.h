#pragma once
// A skinned mesh drawn inside the GUI at a screen position, with its own
// camera: the camera's origin lands on that pixel.
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel {

struct material;

class gui_mesh_item final : public gui_render_item {
 public:
  gui_mesh_item(const camera_matrices& camera, int x, int y, float scale, float alpha, const material* m,
                texture_handle texture, skin_mesh_handle mesh, float time, bool transparent)
      : camera_(camera), x_(x), y_(y), scale_(scale), alpha_(alpha), material_(m), texture_(texture), mesh_(mesh),
        time_(time), transparent_(transparent) {}
  // Poses the mesh at its time and draws it with the material applied; a
  // transparent item uses the effect's "transparent" technique with
  // "skin_mesh_alpha" set to its alpha.
  void draw(dx9_device& device) override;

 private:
  camera_matrices camera_;
  int x_, y_;
  float scale_;
  float alpha_;
  const material* material_;
  texture_handle texture_;
  skin_mesh_handle mesh_;
  float time_;
  bool transparent_;
};

// The source camera with its projection moved so that its origin lands on
// screen pixel (x, y) of the viewport.
void screen_matrix(camera_matrices& out, const camera_matrices& source, float x, float y, int viewport_width,
                   int viewport_height);

// Only in the drawing run.
void gui_queue_mesh_item(gui_point position, gui_context& gui, const camera_matrices& camera, float scale,
                         const material* m, const texture_handle& texture, const skin_mesh_handle& mesh, float time,
                         bool transparent, float alpha);

}  // namespace krel
