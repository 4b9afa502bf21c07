#pragma once
// The one drawing step that balls, the bat's shadow and bricks share: apply
// a material, set the camera and world matrices on its effect, and draw
// subset 0 of a mesh in every pass of the effect's current technique.
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/resources/resource_set.h"
#include "port/d3dx9.h"

namespace krel {
struct material;
class dx9_device;
}  // namespace krel

namespace krel::play {

// What play objects draw with: the frame's camera and the device.
struct render_context {
  const camera_matrices* camera = nullptr;
  dx9_device* device = nullptr;
};

// The camera's inverse view with its translation cleared: a rotation only.
D3DXMATRIX camera_rotation(const camera_matrices& camera);

// Sets "matrix_world", "matrix_tex1", "matrix_view" and "matrix_projection".
void set_camera_and_world(ID3DXEffect* effect, const camera_matrices& camera, const D3DXMATRIX& world);

void draw_with_effect(const camera_matrices& camera, const D3DXMATRIX& world, const material* m, ID3DXMesh* mesh);
// Sets "tex_0" first, so a texture the material names itself wins.
void draw_with_effect(const camera_matrices& camera, const D3DXMATRIX& world, const material* m, ID3DXMesh* mesh,
                      IDirect3DTexture9* texture);

}  // namespace krel::play
