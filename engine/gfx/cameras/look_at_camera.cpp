/*
 * Builds a camera's matrices from an eye and a target, reading the fields afresh on each matrices
 * call.
 */
#include "engine/gfx/cameras/look_at_camera.h"

#include <cmath>

namespace krel {

void look_at_camera::init(float near_distance, float far_distance, float aspect_ratio, float field_of_view) {
  eye = D3DXVECTOR3(0, 0, -1);
  target = D3DXVECTOR3(0, 0, 0);
  roll = 0;
  near_plane = near_distance;
  far_plane = far_distance;
  aspect = aspect_ratio;
  fov = field_of_view;
}

void look_at_camera::matrices(camera_matrices& out) const {
  D3DXMATRIX projection, view;
  D3DXMatrixPerspectiveFovLH(&projection, fov, aspect, near_plane, far_plane);
  // Roll 0 gives (0, 1, 0) and a quarter turn gives (1, 0, 0). The vector stays in the world's xy
  // plane, and it must not be parallel to the line from eye to target, or the view has no defined
  // right axis.
  const D3DXVECTOR3 up(std::sin(roll), std::cos(roll), 0);
  D3DXMatrixLookAtLH(&view, &eye, &target, &up);
  // The view's rotation is orthonormal, so its transpose undoes it; the eye
  // is where the camera stands.
  D3DXMATRIX inverse_view(view._11, view._21, view._31, 0,  //
                          view._12, view._22, view._32, 0,  //
                          view._13, view._23, view._33, 0,  //
                          eye.x, eye.y, eye.z, 1);
  camera_matrices::set(out, projection, view, inverse_view);
}

}  // namespace krel
