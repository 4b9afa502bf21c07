// Views and projections. Left-handed forms look down +z, right-handed down
// -z; depth lands in [0, 1].
#include <cmath>

#include "port/d3dx9math.h"

namespace {

// Builds view and projection matrices for row vectors, with translation in the bottom row. Both
// look-at forms share this helper, which makes an orthonormal basis from the forward and up
// vectors, stores the axes as columns and moves the eye to the origin. Eye (0, 0, -5) looking at
// the origin with up (0, 1, 0) gives identity axes and a bottom row of (0, 0, 5, 1). The up vector
// must not be parallel to forward, or the x and y axes collapse to zero. Projections put view
// depth into w for perspective, but leave w at 1 for orthographic; each divides by its extents and
// by the near-far difference, so these must not be zero.
D3DXMATRIX* look_at(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& forward, const D3DXVECTOR3& up) {
  D3DXVECTOR3 z, x, y;
  D3DXVec3Normalize(&z, &forward);
  D3DXVec3Cross(&x, &up, &z);
  D3DXVec3Normalize(&x, &x);
  D3DXVec3Cross(&y, &z, &x);
  *out = D3DXMATRIX(x.x, y.x, z.x, 0,  //
                    x.y, y.y, z.y, 0,  //
                    x.z, y.z, z.z, 0,  //
                    -D3DXVec3Dot(&x, &eye), -D3DXVec3Dot(&y, &eye), -D3DXVec3Dot(&z, &eye), 1);
  return out;
}

}  // namespace

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up) {
  return look_at(out, *eye, *at - *eye, *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up) {
  // Reversing the difference makes view +z point back towards the viewer, so the target lands on
  // -z.
  return look_at(out, *eye, *eye - *at, *up);
}

// w and h are the size of the view volume at the near plane, so x = w / 2 at z = zn lands on 1
// after the divide by w. With zn = 1 and zf = 5 the depth terms are 1.25 and -1.25: z = 1 gives 0,
// and z = 5 gives (6.25 - 1.25) / 5 = 1.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// The -1 makes clip w equal to -z, which is positive for points in front of the viewer; the sign
// of the z scale flips to match.
D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
  // fovy is the full vertical angle in radians. A right angle gives tan(pi / 4) = 1 and so a scale
  // of 1.
  const float y_scale = 1.0f / std::tan(fovy / 2.0f);
  // aspect is width over height; an aspect of 2 halves the x scale.
  const float x_scale = y_scale / aspect;
  *out = D3DXMATRIX(x_scale, 0, 0, 0, 0, y_scale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf) {
  const float y_scale = 1.0f / std::tan(fovy / 2.0f);
  const float x_scale = y_scale / aspect;
  *out = D3DXMATRIX(x_scale, 0, 0, 0, 0, y_scale, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// The off-centre shift sits in the z row, so it grows with depth and the divide by w turns it back
// into a constant offset. With l = -r and b = -t the shifts vanish and the matrix matches the
// centred form.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
  *out = D3DXMATRIX(2 * zn / (r - l), 0, 0, 0,  //
                    0, 2 * zn / (t - b), 0, 0,  //
                    (l + r) / (l - r), (t + b) / (b - t), zf / (zf - zn), 1,  //
                    0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// The x and y shifts have the opposite sign to the left-handed form because z is negative in front
// of the viewer.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
  *out = D3DXMATRIX(2 * zn / (r - l), 0, 0, 0,  //
                    0, 2 * zn / (t - b), 0, 0,  //
                    (l + r) / (r - l), (t + b) / (t - b), zf / (zn - zf), -1,  //
                    0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// Depth is linear, (z - zn) / (zf - zn), and zn may be 0 because nothing is divided by depth.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
  return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  *out = D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
  return out;
}

// The shift sits in the bottom row because w stays 1. With l = 0, r = 800, b = 600, t = 0, the
// point (0, 0) maps to (-1, 1) and (800, 600) to (1, -1), giving a top-left origin.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
  *out = D3DXMATRIX(2 / (r - l), 0, 0, 0,  //
                    0, 2 / (t - b), 0, 0,  //
                    0, 0, 1 / (zf - zn), 0,  //
                    (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
  return out;
}

// Only the z scale differs from the left-handed form; the shifts keep their signs since w does not
// depend on z.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
  *out = D3DXMATRIX(2 / (r - l), 0, 0, 0,  //
                    0, 2 / (t - b), 0, 0,  //
                    0, 0, 1 / (zn - zf), 0,  //
                    (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
  return out;
}
