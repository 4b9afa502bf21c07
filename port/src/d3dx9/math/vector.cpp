// Vector functions. Each computes into locals first so the output may alias
// an input.
#include <algorithm>
#include <cmath>

#include "port/d3dx9math.h"

namespace {

// Spline weights shared by the 2-, 3- and 4-component forms.
struct hermite_weights {
  // In order, these weigh the start point, start tangent, end point and end tangent.
  float h1, h2, h3, h4;
  // At s = 0 the weights are (1, 0, 0, 0) and at s = 1 they are (0, 0, 1, 0), so the curve meets
  // both points exactly. At s = 0.5 they are (0.5, 0.125, 0.5, -0.125). h1 + h3 is 1 for any s, so
  // moving both points moves the curve equally.
  explicit hermite_weights(float s) {
    const float s2 = s * s, s3 = s2 * s;
    h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    h2 = s3 - 2.0f * s2 + s;
    h3 = -2.0f * s3 + 3.0f * s2;
    h4 = s3 - s2;
  }
};

// Interpolates one component between p1 (s = 0) and p2 (s = 1); p0 and p3 only shape the slope.
// Evenly spaced values 0, 1, 2, 3 make the square and cubic terms cancel, so s = 0.5 gives 0.5 *
// (2 + 1) = 1.5.
float catmull_rom(float p0, float p1, float p2, float p3, float s) {
  const float s2 = s * s, s3 = s2 * s;
  return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

// Shared by the three vector sizes, with the length computed by the caller. Only an exact zero
// length is special: multiplying by 0 then returns a zero vector where division would give NaN.
template <class V>
V* normalize(V* out, const V* v, float length) {
  if (length == 0.0f) {
    *out = *v * 0.0f;
  } else {
    *out = *v / length;
  }
  return out;
}

}  // namespace

// 2-D

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }
// Skips the square root, which is enough for comparing lengths.
float D3DXVec2LengthSq(const D3DXVECTOR2* v) { return v->x * v->x + v->y * v->y; }
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }
// The z component of the 3-D cross product: positive when b lies counter-clockwise from a with y
// up. (1, 0) and (0, 1) give 1, and swapping them gives -1.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->y - a->y * b->x; }

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = *a - *b;
  return out;
}
// Works per component, so the result can mix both inputs: (1, 5) and (3, 2) give (1, 2).
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = D3DXVECTOR2(std::min(a->x, b->x), std::min(a->y, b->y));
  return out;
}
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = D3DXVECTOR2(std::max(a->x, b->x), std::max(a->y, b->y));
  return out;
}
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s) {
  *out = *v * s;
  return out;
}
// s is not clamped; values outside [0, 1] extrapolate past a or b.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s) {
  *out = D3DXVECTOR2(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y));
  return out;
}
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) { return normalize(out, v, D3DXVec2Length(v)); }

// t1 and t2 are tangents, not points; s = 0 gives v1 and s = 1 gives v2.
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* t1, const D3DXVECTOR2* v2,
                             const D3DXVECTOR2* t2, float s) {
  const hermite_weights h(s);
  *out = *v1 * h.h1 + *t1 * h.h2 + *v2 * h.h3 + *t2 * h.h4;
  return out;
}
// The curve runs from v1 to v2, while v0 and v3 are the neighbours that set the slopes at those
// ends.
D3DXVECTOR2* D3DXVec2CatmullRom(D3DXVECTOR2* out, const D3DXVECTOR2* v0, const D3DXVECTOR2* v1, const D3DXVECTOR2* v2,
                                const D3DXVECTOR2* v3, float s) {
  *out = D3DXVECTOR2(catmull_rom(v0->x, v1->x, v2->x, v3->x, s), catmull_rom(v0->y, v1->y, v2->y, v3->y, s));
  return out;
}
// The weights are 1 - f - g for v1, f for v2 and g for v3, so the result is inside the triangle
// while f and g are non-negative and sum to at most 1.
D3DXVECTOR2* D3DXVec2BaryCentric(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* v2, const D3DXVECTOR2* v3,
                                 float f, float g) {
  *out = *v1 + (*v2 - *v1) * f + (*v3 - *v1) * g;
  return out;
}
// Treats v as the row vector (x, y, 0, 1), so the third matrix row drops out and the translation
// row is added whole. No divide by w happens here.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y;
  *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + m->_41, x * m->_12 + y * m->_22 + m->_42,
                     x * m->_13 + y * m->_23 + m->_43, x * m->_14 + y * m->_24 + m->_44);
  return out;
}
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  D3DXVECTOR4 r;
  // The four-component result is needed for its w, which the next step divides by. For an affine
  // matrix w is 1; a w of 0 yields infinities or NaN.
  D3DXVec2Transform(&r, v, m);
  *out = D3DXVECTOR2(r.x / r.w, r.y / r.w);
  return out;
}
// Leaves out the fourth row, so translation has no effect on directions. The result is not
// renormalised, and for surface normals under non-uniform scale the caller must pass the inverse
// transpose.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y;
  *out = D3DXVECTOR2(x * m->_11 + y * m->_21, x * m->_12 + y * m->_22);
  return out;
}

// 3-D

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// Perpendicular to both inputs, and reversed if they are swapped: x cross y gives +z. The full
// vector is built before the assignment, so out may be a or b. Parallel inputs give zero.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a - *b;
  return out;
}
// Together with D3DXVec3Maximize, folding this over a set of points yields the corners of their
// axis-aligned bounding box.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
  return out;
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
  return out;
}
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
  *out = *v * s;
  return out;
}
// Evaluated as a + s * (b - a), so s = 0 returns a exactly while s = 1 can differ from b by
// rounding.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
  *out = D3DXVECTOR3(a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z));
  return out;
}
// Works in place, as the plane and view code does with D3DXVec3Normalize(&n, &n): the length is
// taken before out is written.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) { return normalize(out, v, D3DXVec3Length(v)); }

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1, const D3DXVECTOR3* v2,
                             const D3DXVECTOR3* t2, float s) {
  const hermite_weights h(s);
  *out = *v1 * h.h1 + *t1 * h.h2 + *v2 * h.h3 + *t2 * h.h4;
  return out;
}
// Each component is an independent one-dimensional spline. Chaining segments by shifting the four
// points along by one gives a smooth path, because neighbouring segments share the slope at their
// common point.
D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* v0, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                const D3DXVECTOR3* v3, float s) {
  *out = D3DXVECTOR3(catmull_rom(v0->x, v1->x, v2->x, v3->x, s), catmull_rom(v0->y, v1->y, v2->y, v3->y, s),
                     catmull_rom(v0->z, v1->z, v2->z, v3->z, s));
  return out;
}
// f = 1, g = 0 gives v2, and f = 0, g = 1 gives v3. Neither is clamped, so points outside the
// triangle but in its plane are reachable.
D3DXVECTOR3* D3DXVec3BaryCentric(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3,
                                 float f, float g) {
  *out = *v1 + (*v2 - *v1) * f + (*v3 - *v1) * g;
  return out;
}
// Takes v as the row vector (x, y, z, 1), which is why matrices combine left to right, the first
// applied standing on the left.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z;
  *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + z * m->_31 + m->_41, x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
                     x * m->_13 + y * m->_23 + z * m->_33 + m->_43, x * m->_14 + y * m->_24 + z * m->_34 + m->_44);
  return out;
}
// Use this for positions, including through a projection, since it divides by w. A point whose w
// comes out as 0 has no finite result.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  D3DXVECTOR4 r;
  D3DXVec3Transform(&r, v, m);
  *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
  return out;
}
// Treats v as having w = 0: only the upper 3x3 counts, so translation is ignored. Lengths change
// with any scale in m, and surface normals under non-uniform scale need the inverse transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z;
  *out = D3DXVECTOR3(x * m->_11 + y * m->_21 + z * m->_31, x * m->_12 + y * m->_22 + z * m->_32,
                     x * m->_13 + y * m->_23 + z * m->_33);
  return out;
}

namespace {

// Strides are in bytes, not elements, so vectors can sit inside larger vertices: with a stride of
// 32, element 3 starts at byte 96. Running in place works when both strides are equal, because
// each element is read before it is written. If n is 0, out is returned without being touched.
template <class F>
D3DXVECTOR3* transform_array(D3DXVECTOR3* out, UINT out_stride, const D3DXVECTOR3* v, UINT v_stride, UINT n, F f) {
  auto* o = reinterpret_cast<char*>(out);
  const auto* i = reinterpret_cast<const char*>(v);
  // Widening k before the multiply keeps large offsets from wrapping at 32 bits where size_t is 64
  // bits wide.
  for (UINT k = 0; k < n; ++k)
    f(reinterpret_cast<D3DXVECTOR3*>(o + static_cast<std::size_t>(k) * out_stride),
      reinterpret_cast<const D3DXVECTOR3*>(i + static_cast<std::size_t>(k) * v_stride));
  return out;
}

}  // namespace

// Divides each point by its own w, so a projection matrix can be used on the whole array.
D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT out_stride, const D3DXVECTOR3* v, UINT v_stride,
                                         const D3DXMATRIX* m, UINT n) {
  return transform_array(out, out_stride, v, v_stride, n,
                         [m](D3DXVECTOR3* o, const D3DXVECTOR3* i) { D3DXVec3TransformCoord(o, i, m); });
}
// Like the coordinate version, but each element goes through the upper 3x3 only, without
// translation or a divide by w.
D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* out, UINT out_stride, const D3DXVECTOR3* v, UINT v_stride,
                                          const D3DXMATRIX* m, UINT n) {
  return transform_array(out, out_stride, v, v_stride, n,
                         [m](D3DXVECTOR3* o, const D3DXVECTOR3* i) { D3DXVec3TransformNormal(o, i, m); });
}

#if __has_include("port/d3d9types.h")
// Takes a point from object space to screen space. A null matrix counts as the identity, and a
// null viewport leaves the result in normalised device coordinates.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  // The order world, view, projection matters: with row vectors the leftmost matrix acts first.
  if (world) D3DXMatrixMultiply(&m, &m, world);
  if (view) D3DXMatrixMultiply(&m, &m, view);
  if (projection) D3DXMatrixMultiply(&m, &m, projection);
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, v, &m);
  if (viewport) {
    // Maps [-1, 1] onto the viewport's width. In an 800 by 600 viewport at (0, 0), the centre (0,
    // 0) lands on (400, 300).
    p.x = viewport->X + (1.0f + p.x) * viewport->Width / 2.0f;
    // Screen y grows downwards, so the sign flips: y = 1 lands on the top edge.
    p.y = viewport->Y + (1.0f - p.y) * viewport->Height / 2.0f;
    p.z = viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ);
  }
  *out = p;
  return out;
}

// Reverses D3DXVec3Project, so it needs the same matrices and viewport to return the original
// point. v holds screen x and y plus a depth; unprojecting one pixel at MinZ and again at MaxZ
// gives two points on its picking ray.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  if (world) D3DXMatrixMultiply(&m, &m, world);
  if (view) D3DXMatrixMultiply(&m, &m, view);
  if (projection) D3DXMatrixMultiply(&m, &m, projection);
  // A product that cannot be inverted returns null and leaves out unwritten, so callers must check
  // the result.
  if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
  D3DXVECTOR3 p = *v;
  if (viewport) {
    // Undoes the viewport mapping before the matrix step, the reverse of the order in
    // D3DXVec3Project. Width, Height and the depth range must be non-zero; with Width 800 and X 0,
    // x = 400 goes back to 0.
    p.x = 2.0f * (p.x - viewport->X) / viewport->Width - 1.0f;
    p.y = 1.0f - 2.0f * (p.y - viewport->Y) / viewport->Height;
    p.z = (p.z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ);
  }
  // The divide by w inside this call is what undoes the perspective; the inverse matrix alone
  // gives only homogeneous coordinates.
  D3DXVec3TransformCoord(out, &p, &m);
  return out;
}
#endif

// 4-D

float D3DXVec4Length(const D3DXVECTOR4* v) { return std::sqrt(D3DXVec4LengthSq(v)); }
// w counts as an ordinary fourth component here, not as a homogeneous divisor.
float D3DXVec4LengthSq(const D3DXVECTOR4* v) { return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w; }
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = *a - *b;
  return out;
}
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = D3DXVECTOR4(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z), std::min(a->w, b->w));
  return out;
}
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = D3DXVECTOR4(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z), std::max(a->w, b->w));
  return out;
}
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s) {
  *out = *v * s;
  return out;
}
// w is interpolated with the rest, and s is not clamped.
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
// Scales to unit length over four components, which is not a homogeneous divide: (0, 0, 3, 4)
// becomes (0, 0, 0.6, 0.8).
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) { return normalize(out, v, D3DXVec4Length(v)); }

// Gives a vector perpendicular to the three inputs, or zero when they are linearly dependent.
// Swapping two inputs flips its sign. The x, y and z unit vectors in that order give (0, 0, 0,
// -1).
D3DXVECTOR4* D3DXVec4Cross(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2, const D3DXVECTOR4* v3) {
  // Cofactor expansion of the 4x4 determinant with the unit vectors in the first row.
  const float a = v2->x * v3->y - v2->y * v3->x;
  // a to f are the 2x2 minors of v2 and v3 for the column pairs xy, xz, xw, yz, yw and zw. Each is
  // used in two output components, so computing them once saves repeated products.
  const float b = v2->x * v3->z - v2->z * v3->x;
  const float c = v2->x * v3->w - v2->w * v3->x;
  const float d = v2->y * v3->z - v2->z * v3->y;
  const float e = v2->y * v3->w - v2->w * v3->y;
  const float f = v2->z * v3->w - v2->w * v3->z;
  *out = D3DXVECTOR4(v1->y * f - v1->z * e + v1->w * d, -(v1->x * f) + v1->z * c - v1->w * b,
                     v1->x * e - v1->y * c + v1->w * a, -(v1->x * d) + v1->y * b - v1->z * a);
  return out;
}
D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* t1, const D3DXVECTOR4* v2,
                             const D3DXVECTOR4* t2, float s) {
  const hermite_weights h(s);
  *out = *v1 * h.h1 + *t1 * h.h2 + *v2 * h.h3 + *t2 * h.h4;
  return out;
}
// w runs through the same spline as x, y and z, without any divide.
D3DXVECTOR4* D3DXVec4CatmullRom(D3DXVECTOR4* out, const D3DXVECTOR4* v0, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2,
                                const D3DXVECTOR4* v3, float s) {
  *out = D3DXVECTOR4(catmull_rom(v0->x, v1->x, v2->x, v3->x, s), catmull_rom(v0->y, v1->y, v2->y, v3->y, s),
                     catmull_rom(v0->z, v1->z, v2->z, v3->z, s), catmull_rom(v0->w, v1->w, v2->w, v3->w, s));
  return out;
}
// Also blends w, so three points with w = 1 give a result with w = 1, apart from rounding.
D3DXVECTOR4* D3DXVec4BaryCentric(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2, const D3DXVECTOR4* v3,
                                 float f, float g) {
  *out = *v1 + (*v2 - *v1) * f + (*v3 - *v1) * g;
  return out;
}
// Uses the vector's own w, so translation is scaled by it: w = 1 moves a point and w = 0 leaves a
// direction unmoved. The result is not divided by w, so it can go on through further matrices.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z, w = v->w;
  *out = D3DXVECTOR4(x * m->_11 + y * m->_21 + z * m->_31 + w * m->_41, x * m->_12 + y * m->_22 + z * m->_32 + w * m->_42,
                     x * m->_13 + y * m->_23 + z * m->_33 + w * m->_43, x * m->_14 + y * m->_24 + z * m->_34 + w * m->_44);
  return out;
}
