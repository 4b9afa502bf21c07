// Planes and colours.
#include <cmath>

#include "port/d3dx9math.h"

// Builds, normalises, transforms and evaluates planes stored as (a, b, c, d), where a point lies
// on the plane when ax + by + cz + d is zero, and does per-channel arithmetic on float colours.
// The three dot forms differ in what they use for the fourth term: the vector's own w, an implied
// 1 for points, or nothing for directions. Plane construction from points goes through the
// point-and-normal form, and line intersection combines the direction and point dots. Colour
// results are not clamped here, so channels can leave [0, 1].
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

D3DXPLANE* D3DXPlaneScale(D3DXPLANE* out, const D3DXPLANE* p, float s) {
  *out = *p * s;
  return out;
}

// Divides d by the normal's length too, so the plane keeps its position: (0, 2, 0, -4) becomes (0,
// 1, 0, -2). A zero normal gives a zero plane instead of a division by zero.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
  const float n = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
  *out = n == 0.0f ? D3DXPLANE(0, 0, 0, 0) : *p / n;
  return out;
}

// The normal is stored as given, so D3DXPlaneDotCoord yields a true distance only when it has unit
// length. Point (0, 2, 0) with normal (0, 1, 0) gives d = -2.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3) {
  const D3DXVECTOR3 e1 = *v2 - *v1, e2 = *v3 - *v1;
  D3DXVECTOR3 n;
  // The order of the edges fixes which side the normal faces: swapping v2 and v3 flips it.
  // Collinear points give a zero cross product and so a zero plane.
  D3DXVec3Cross(&n, &e1, &e2);
  D3DXVec3Normalize(&n, &n);
  const D3DXVECTOR3 origin = *v1;
  return D3DXPlaneFromPointNormal(out, &origin, &n);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2) {
  const D3DXVECTOR3 dir = *v2 - *v1;
  const float dot = D3DXPlaneDotNormal(p, &dir);
  // The line runs parallel to the plane; out is left untouched.
  if (dot == 0.0f) return nullptr;
  // t is not limited to [0, 1], so hits beyond v1 and v2 count. For plane (0, 1, 0, -2) and a line
  // from the origin to (0, 4, 0), t = 2 / 4 = 0.5 and the hit is (0, 2, 0).
  const float t = -D3DXPlaneDotCoord(p, v1) / dot;
  *out = *v1 + dir * t;
  return out;
}

// Multiplies the plane as a row vector by m exactly as passed. To move a plane along with points
// transformed by M, the caller must pass the inverse transpose of M.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
  const D3DXPLANE q = *p;
  *out = D3DXPLANE(q.a * m->_11 + q.b * m->_21 + q.c * m->_31 + q.d * m->_41,
                   q.a * m->_12 + q.b * m->_22 + q.c * m->_32 + q.d * m->_42,
                   q.a * m->_13 + q.b * m->_23 + q.c * m->_33 + q.d * m->_43,
                   q.a * m->_14 + q.b * m->_24 + q.c * m->_34 + q.d * m->_44);
  return out;
}

D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c) {
  *out = D3DXCOLOR(1.0f - c->r, 1.0f - c->g, 1.0f - c->b, c->a);
  return out;
}
D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = *a + *b;
  return out;
}
D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = *a - *b;
  return out;
}
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
  *out = *c * s;
  return out;
}
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = D3DXCOLOR(a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a);
  return out;
}
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
// Moves each channel along the line from its luminance grey: s = 0 gives grey, 1 the input, and
// above 1 exaggerates the colour. Alpha is kept.
D3DXCOLOR* D3DXColorAdjustSaturation(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
  const float grey = c->r * 0.2125f + c->g * 0.7154f + c->b * 0.0721f;
  *out = D3DXCOLOR(grey + s * (c->r - grey), grey + s * (c->g - grey), grey + s * (c->b - grey), c->a);
  return out;
}
// Scales the distance from mid-grey, so with s = 2 a channel of 0.75 becomes 1.0. Alpha is kept.
D3DXCOLOR* D3DXColorAdjustContrast(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
  *out = D3DXCOLOR(0.5f + s * (c->r - 0.5f), 0.5f + s * (c->g - 0.5f), 0.5f + s * (c->b - 0.5f), c->a);
  return out;
}
