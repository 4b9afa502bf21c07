#pragma once
// A camera given by its position and an orientation quaternion; the identity
// orientation looks along +z with +y up.
#include "engine/gfx/cameras/camera_matrices.h"
#include "port/d3dx9.h"

namespace krel {

struct free_camera {
  D3DXVECTOR3 position{0, 0, 0};
  D3DXQUATERNION orientation{0, 0, 0, 1};
  float fov = D3DX_PI / 2;  // vertical, radians
  float aspect = 4.0f / 3.0f;
  float near_plane = 1.0f;
  float far_plane = 500.0f;

  // At the origin, unturned, a quarter-turn field of view at 4:3.
  void init(float near_distance, float far_distance);
  void matrices(camera_matrices& out) const;
};

}  // namespace krel
