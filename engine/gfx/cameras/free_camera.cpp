/*
 * Builds a camera's matrices from a position and a quaternion; matrices derives everything afresh
 * from the public fields, so they can change between calls.
 */
#include "engine/gfx/cameras/free_camera.h"

#include "engine/core/math_wrappers.h"

namespace krel {

void free_camera::init(float near_distance, float far_distance) {
  position = D3DXVECTOR3(0, 0, 0);
  orientation = D3DXQUATERNION(0, 0, 0, 1);
  fov = D3DX_PI / 2;
  aspect = 4.0f / 3.0f;
  near_plane = near_distance;
  far_plane = far_distance;
}

void free_camera::matrices(camera_matrices& out) const {
  D3DXVECTOR3 right, up, forward;
  rotate_by_quaternion(orientation, D3DXVECTOR3(1, 0, 0), right);
  rotate_by_quaternion(orientation, D3DXVECTOR3(0, 1, 0), up);
  rotate_by_quaternion(orientation, D3DXVECTOR3(0, 0, 1), forward);
  const D3DXMATRIX axes(right.x, right.y, right.z, 0,  //
                        up.x, up.y, up.z, 0,           //
                        forward.x, forward.y, forward.z, 0, 0, 0, 0, 1);
  D3DXMATRIX move, inverse_view, back, axes_t, view, projection;
  D3DXMatrixTranslation(&move, position.x, position.y, position.z);
  // With row vectors the left factor acts first: the camera turns about its own origin and is then
  // moved to position.
  D3DXMatrixMultiply(&inverse_view, &axes, &move);
  D3DXMatrixTranslation(&back, -position.x, -position.y, -position.z);
  D3DXMatrixTranspose(&axes_t, &axes);
  // The inverse runs in the opposite order. Transposing axes undoes the turn only while
  // orientation has unit length.
  D3DXMatrixMultiply(&view, &back, &axes_t);
  D3DXMatrixPerspectiveFovLH(&projection, fov, aspect, near_plane, far_plane);
  camera_matrices::set(out, projection, view, inverse_view);
}

}  // namespace krel
