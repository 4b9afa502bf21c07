/*
 * Fills matrices, vectors and box frames, mostly through D3DX, and returns the output by reference
 * so that a call can be used inside an expression. The vector helpers compute the whole result
 * before storing it, so their output may also be an input. Rotations come in two senses here: the
 * matrix builders use the D3DX rotation matrix, while rotate_by_quaternion and the frames built on
 * it turn the opposite way.
 */
#include "engine/core/math_wrappers.h"

#include <cmath>

namespace krel {

D3DXMATRIX& matrix_identity(D3DXMATRIX& out) { return *D3DXMatrixIdentity(&out); }

D3DXMATRIX& matrix_scaling(D3DXMATRIX& out, const D3DXVECTOR3& s) { return scaling_matrix(out, s.x, s.y, s.z); }

D3DXMATRIX& scaling_matrix(D3DXMATRIX& out, float x, float y, float z) { return *D3DXMatrixScaling(&out, x, y, z); }

D3DXMATRIX& translation_matrix(D3DXMATRIX& out, const D3DXVECTOR3& t) {
  return *D3DXMatrixTranslation(&out, t.x, t.y, t.z);
}

D3DXMATRIX& translation_matrix_xyz(D3DXMATRIX& out, float x, float y, float z) {
  return *D3DXMatrixTranslation(&out, x, y, z);
}

D3DXMATRIX& rotation_translation_matrix(D3DXMATRIX& out, const D3DXVECTOR3& t, const D3DXQUATERNION& q) {
  D3DXMATRIX r, m;
  D3DXMatrixRotationQuaternion(&r, &q);
  D3DXMatrixTranslation(&m, t.x, t.y, t.z);
  // The rotation goes first, so t is added unrotated; the other order would turn the offset as
  // well.
  return *D3DXMatrixMultiply(&out, &r, &m);
}

D3DXMATRIX& transform_matrix(const transform_parts& parts, D3DXMATRIX& out) {
  D3DXMATRIX r, s, t;
  D3DXMatrixRotationQuaternion(&r, &parts.rotation);
  D3DXMatrixScaling(&s, parts.scale.x, parts.scale.y, parts.scale.z);
  D3DXMatrixTranslation(&t, parts.translation.x, parts.translation.y, parts.translation.z);
  // Scaling after the rotation stretches along the fixed axes, not the object's own, so unequal
  // factors skew a rotated object.
  D3DXMatrixMultiply(&out, &r, &s);
  return *D3DXMatrixMultiply(&out, &out, &t);
}

D3DXMATRIX& axes_matrix(D3DXMATRIX& out, const D3DXVECTOR3& z_axis, const D3DXVECTOR3& y_axis,
                        const D3DXVECTOR3& x_axis) {
  // The vectors are stored as given: an axis of length 2 also scales by 2.
  out = D3DXMATRIX(x_axis.x, x_axis.y, x_axis.z, 0,  //
                   y_axis.x, y_axis.y, y_axis.z, 0,  //
                   z_axis.x, z_axis.y, z_axis.z, 0,  //
                   0, 0, 0, 1);
  return out;
}

D3DXVECTOR3& rotate_by_quaternion(const D3DXQUATERNION& q, const D3DXVECTOR3& v, D3DXVECTOR3& out) {
  const D3DXQUATERNION p(v.x, v.y, v.z, 0.0f);
  D3DXQUATERNION conjugate, t;
  // The conjugate is the inverse only for a unit quaternion; one of length 2 would scale the
  // result by 4.
  D3DXQuaternionConjugate(&conjugate, &q);
  // With q a quarter turn about z, (1, 0, 0) comes out as (0, -1, 0), whereas the D3DX rotation
  // matrix of q gives (0, 1, 0).
  D3DXQuaternionMultiply(&t, &q, &p);
  D3DXQuaternionMultiply(&t, &t, &conjugate);
  out = D3DXVECTOR3(t.x, t.y, t.z);
  return out;
}

oriented_frame& frame_from_rotation(const D3DXVECTOR3& centre, oriented_frame& out, const D3DXQUATERNION& q,
                                    const D3DXVECTOR3& half_extents) {
  // Built in a local, so centre or half_extents may refer to members of out.
  oriented_frame f;
  f.centre = centre;
  f.half_extents = half_extents;
  rotate_by_quaternion(q, D3DXVECTOR3(1, 0, 0), f.axis_x);
  rotate_by_quaternion(q, D3DXVECTOR3(0, 1, 0), f.axis_y);
  rotate_by_quaternion(q, D3DXVECTOR3(0, 0, 1), f.axis_z);
  out = f;
  return out;
}

D3DXVECTOR3& lerp3(D3DXVECTOR3& out, const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) {
  // t is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
  out = D3DXVECTOR3(a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t);
  return out;
}

D3DXVECTOR3& cross3(D3DXVECTOR3& out, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return *D3DXVec3Cross(&out, &a, &b);
}

D3DXVECTOR2& reflect2(D3DXVECTOR2& out, const D3DXVECTOR2& v, const D3DXVECTOR2& n) {
  // v = (1, -1) and n = (0, 1) give d = -2 and the result (1, 1).
  const float d = 2.0f * (v.x * n.x + v.y * n.y);
  out = D3DXVECTOR2(v.x - d * n.x, v.y - d * n.y);
  return out;
}

D3DXVECTOR2& normalize2(D3DXVECTOR2& out, const D3DXVECTOR2& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  out = D3DXVECTOR2(v.x / length, v.y / length);
  return out;
}

}  // namespace krel
