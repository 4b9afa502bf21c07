#pragma once
// A camera given by its eye, the point it looks at and a roll of the up
// vector about z.
#include "engine/gfx/cameras/camera_matrices.h"
#include "port/d3dx9.h"

namespace krel {

struct look_at_camera {
  D3DXVECTOR3 eye{0, 0, -1};
  D3DXVECTOR3 target{0, 0, 0};
  float roll = 0;  // radians
  float fov = D3DX_PI / 2;
  float aspect = 4.0f / 3.0f;
  float near_plane = 1.0f;
  float far_plane = 500.0f;

  // Eye one unit in front of the origin, looking at it, no roll.
  void init(float near_distance, float far_distance, float aspect_ratio, float field_of_view);
  void matrices(camera_matrices& out) const;
};

}  // namespace krel
