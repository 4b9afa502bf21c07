// Matrix construction, products, inversion and decomposition.
#include <cmath>

#include "port/d3dx9math.h"

namespace {

// D3DERR_INVALIDCALL.
constexpr HRESULT invalid_call = MAKE_HRESULT(1, 0x876, 2156);

D3DXMATRIX identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// Compares exactly, without a tolerance, so a product that is off by one rounding step is not an
// identity. A NaN element also gives FALSE.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m->m[r][c] != (r == c ? 1.0f : 0.0f)) return FALSE;
  return TRUE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
  // The product is built in a local, so out may be the same matrix as m1 or m2. The transformation
  // builders below depend on this when they multiply r into itself.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] + m1->m[i][2] * m2->m[2][j] +
                  m1->m[i][3] * m2->m[3][j];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2) {
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, m1, m2);
  return D3DXMatrixTranspose(out, &r);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // Writing straight to out would overwrite elements still to be read when out and m are the same
  // matrix.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

namespace {

// The 2x2 minors of the lower two rows, shared by determinant and inverse.
struct cofactors {
  // Holds the adjugate, so dividing each element by det gives the inverse directly.
  double c[4][4];
  double det;

  explicit cofactors(const D3DXMATRIX& a) {
    // Works in double: the product of two floats is exact there, which limits the loss when nearly
    // equal products are subtracted.
    double m[4][4];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = a.m[i][j];
    // s0 to s5 are the 2x2 minors of the upper two rows, one for each pair of columns; c0 to c5
    // are the same for the lower two rows.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each upper minor is paired with the lower minor of the two other columns: s0 uses columns 0
    // and 1, c5 columns 2 and 3. For a diagonal of 2, 3, 4, 1 only s0 = 6 and c5 = 4 are nonzero,
    // giving 24.
    det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The adjugate (transposed cofactor matrix).
    c[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    // Already transposed: element [0][1] is the cofactor of input element [1][0]. The first two
    // columns use the lower minors and the last two use the upper ones, so signs and indices must
    // be changed together.
    c[0][1] = -m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3;
    c[0][2] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    c[0][3] = -m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3;
    c[1][0] = -m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1;
    c[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    c[1][2] = -m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1;
    c[1][3] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    c[2][0] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    c[2][1] = -m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0;
    c[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    c[2][3] = -m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0;
    c[3][0] = -m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0;
    c[3][1] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    c[3][2] = -m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0;
    c[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
  }
};

}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) { return static_cast<float>(cofactors(*m).det); }

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  const cofactors k(*m);
  // Stored before the singularity test, so the caller gets the determinant even when the result is
  // null.
  if (determinant) *determinant = static_cast<float>(k.det);
  // Only an exact zero, an infinity or a NaN is refused, and out is then left untouched. A nearly
  // singular matrix is still inverted and can give very large elements.
  if (k.det == 0.0 || !std::isfinite(k.det)) return nullptr;
  const double inv = 1.0 / k.det;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(k.c[i][j] * inv);
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return out;
}

// The offsets go in the fourth row because points are row vectors multiplied from the left. In a
// product, the leftmost matrix therefore acts first.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return out;
}

// A positive angle turns +y towards +z: at 90 degrees the row vector (0, 1, 0) becomes (0, 0, 1).
// Angles are in radians.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

// The sine signs are opposite to those in the X and Z versions, because the cycle runs from +z
// towards +x.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// Rodrigues' formula, which needs a unit axis, hence the normalized copy. With the axis (0, 0, 1)
// the first row becomes (c, s, 0), the same as D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 v;
  D3DXVec3Normalize(&v, axis);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,  //
                    t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,  //
                    t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0,  //
                    0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  // The quaternion is used as given, without normalizing, so it must have unit length for the
  // result to be a pure rotation. With z = w = 0.7071 the first row is about (0, 1, 0), a quarter
  // turn from x to y.
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                    0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  // Roll is applied first, then pitch, then yaw; changing the order changes the result. The second
  // call can use out as both source and destination because the multiply works in a local.
  D3DXMatrixMultiply(out, &rz, &rx);
  return D3DXMatrixMultiply(out, out, &ry);
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scaling_center,
                                     const D3DXQUATERNION* scaling_rotation, const D3DXVECTOR3* scaling,
                                     const D3DXVECTOR3* rotation_center, const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation) {
  // Msc^-1 * Msr^-1 * Ms * Msr * Msc * Mrc^-1 * Mr * Mrc * Mt
  D3DXMATRIX r = identity(), t;
  // A null centre means the origin.
  const D3DXVECTOR3 sc = scaling_center ? *scaling_center : D3DXVECTOR3(0, 0, 0);
  const D3DXVECTOR3 rc = rotation_center ? *rotation_center : D3DXVECTOR3(0, 0, 0);
  // Without scaling the whole group is skipped, so the scaling centre and scaling rotation have no
  // effect on their own.
  if (scaling) {
    D3DXMATRIX msr = identity(), msr_inv = identity();
    if (scaling_rotation) {
      D3DXMatrixRotationQuaternion(&msr, scaling_rotation);
      // The transpose of a rotation is its inverse, which saves a general inversion but holds only
      // for a unit quaternion.
      D3DXMatrixTranspose(&msr_inv, &msr);
    }
    // Moving the centre to the origin and back keeps it fixed. With centre x = 1 and scale 2, a
    // point at 3 goes to 2, then 4, then 5.
    D3DXMatrixTranslation(&t, -sc.x, -sc.y, -sc.z);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixMultiply(&r, &r, &msr_inv);
    D3DXMatrixScaling(&t, scaling->x, scaling->y, scaling->z);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixMultiply(&r, &r, &msr);
    D3DXMatrixTranslation(&t, sc.x, sc.y, sc.z);
    D3DXMatrixMultiply(&r, &r, &t);
  }
  if (rotation) {
    // The same move to the origin and back, so the rotation centre stays where the scaling left
    // it.
    D3DXMatrixTranslation(&t, -rc.x, -rc.y, -rc.z);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixRotationQuaternion(&t, rotation);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixTranslation(&t, rc.x, rc.y, rc.z);
    D3DXMatrixMultiply(&r, &r, &t);
  }
  if (translation) {
    D3DXMatrixTranslation(&t, translation->x, translation->y, translation->z);
    D3DXMatrixMultiply(&r, &r, &t);
  }
  *out = r;
  return out;
}

namespace {

// Quaternions hold the half angle: a turn of 90 degrees gives z = w = 0.7071. Passed to
// D3DXMatrixRotationQuaternion, this equals D3DXMatrixRotationZ of the full angle.
D3DXQUATERNION z_rotation(float angle) {
  return D3DXQUATERNION(0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f));
}

}  // namespace

D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scaling_center, float scaling_rotation,
                                       const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotation_center, float rotation,
                                       const D3DXVECTOR2* translation) {
  const D3DXVECTOR3 sc = scaling_center ? D3DXVECTOR3(scaling_center->x, scaling_center->y, 0) : D3DXVECTOR3(0, 0, 0);
  // The z scale is 1 and the other z parts are 0, so the third coordinate passes through
  // unchanged.
  const D3DXVECTOR3 s = scaling ? D3DXVECTOR3(scaling->x, scaling->y, 1) : D3DXVECTOR3(1, 1, 1);
  const D3DXVECTOR3 rc = rotation_center ? D3DXVECTOR3(rotation_center->x, rotation_center->y, 0) : D3DXVECTOR3(0, 0, 0);
  const D3DXVECTOR3 t = translation ? D3DXVECTOR3(translation->x, translation->y, 0) : D3DXVECTOR3(0, 0, 0);
  const D3DXQUATERNION sr = z_rotation(scaling_rotation), r = z_rotation(rotation);
  // No pointer passed here is null, so the 3-D version runs every stage; absent arguments have
  // become neutral values.
  return D3DXMatrixTransformation(out, &sc, &sr, &s, &rc, &r, &t);
}

D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotation_center,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation) {
  // Ms * Mrc^-1 * Mr * Mrc * Mt
  D3DXMATRIX r, t;
  // A uniform scale is the same in every direction, so no scaling rotation is needed. It is
  // centred on the origin, and the rotation centre is applied to points already scaled.
  D3DXMatrixScaling(&r, scaling, scaling, scaling);
  if (rotation) {
    const D3DXVECTOR3 rc = rotation_center ? *rotation_center : D3DXVECTOR3(0, 0, 0);
    D3DXMatrixTranslation(&t, -rc.x, -rc.y, -rc.z);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixRotationQuaternion(&t, rotation);
    D3DXMatrixMultiply(&r, &r, &t);
    D3DXMatrixTranslation(&t, rc.x, rc.y, rc.z);
    D3DXMatrixMultiply(&r, &r, &t);
  }
  if (translation) {
    D3DXMatrixTranslation(&t, translation->x, translation->y, translation->z);
    D3DXMatrixMultiply(&r, &r, &t);
  }
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixAffineTransformation2D(D3DXMATRIX* out, float scaling, const D3DXVECTOR2* rotation_center,
                                             float rotation, const D3DXVECTOR2* translation) {
  const D3DXQUATERNION r = z_rotation(rotation);
  const D3DXVECTOR3 rc = rotation_center ? D3DXVECTOR3(rotation_center->x, rotation_center->y, 0) : D3DXVECTOR3(0, 0, 0);
  const D3DXVECTOR3 t = translation ? D3DXVECTOR3(translation->x, translation->y, 0) : D3DXVECTOR3(0, 0, 0);
  D3DXMatrixAffineTransformation(out, scaling, &rc, &r, &t);
  // Nothing else needs restoring, because a rotation about z leaves the rest of the third row and
  // column at zero.
  out->_33 = 1.0f;  // a 2-D scaling leaves z alone
  return out;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane) {
  D3DXPLANE p;
  // The formula needs a unit normal, and d must be scaled along with it. For the plane z = 1,
  // stored as (0, 0, 1, -1), _33 is -1 and _43 is 2, so z = 3 maps to -3 + 2 = -1.
  D3DXPlaneNormalize(&p, plane);
  *out = D3DXMATRIX(1 - 2 * p.a * p.a, -2 * p.b * p.a, -2 * p.c * p.a, 0,  //
                    -2 * p.a * p.b, 1 - 2 * p.b * p.b, -2 * p.c * p.b, 0,  //
                    -2 * p.a * p.c, -2 * p.b * p.c, 1 - 2 * p.c * p.c, 0,  //
                    -2 * p.a * p.d, -2 * p.b * p.d, -2 * p.c * p.d, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane) {
  D3DXPLANE p;
  D3DXPlaneNormalize(&p, plane);
  // Plane equation evaluated at the light, including w: 0 for a directional light, 1 for a point
  // light.
  const float d = D3DXPlaneDot(&p, light);
  const float pl[4] = {p.a, p.b, p.c, p.d};
  const float l[4] = {light->x, light->y, light->z, light->w};
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? d : 0.0f) - pl[i] * l[j];
  *out = r;
  return out;
}

HRESULT D3DXMatrixDecompose(D3DXVECTOR3* out_scale, D3DXQUATERNION* out_rotation, D3DXVECTOR3* out_translation,
                            const D3DXMATRIX* m) {
  // With scale applied before rotation, each of the first three rows is a rotation row times one
  // scale factor, so its length is that factor. A row (0, 2, 0) gives scale 2 and rotation row (0,
  // 1, 0).
  D3DXVECTOR3 rows[3] = {D3DXVECTOR3(m->_11, m->_12, m->_13), D3DXVECTOR3(m->_21, m->_22, m->_23),
                         D3DXVECTOR3(m->_31, m->_32, m->_33)};
  const D3DXVECTOR3 scale(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
  const D3DXVECTOR3 translation(m->_41, m->_42, m->_43);
  // Each output is optional. Translation and scale are stored before the zero test, so they are
  // filled in even when the call fails.
  if (out_translation) *out_translation = translation;
  if (out_scale) *out_scale = scale;
  // A zero-length row has no direction to recover and would divide by zero below; out_rotation is
  // left untouched.
  if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return invalid_call;
  const D3DXMATRIX pure(rows[0].x / scale.x, rows[0].y / scale.x, rows[0].z / scale.x, 0,  //
                        rows[1].x / scale.y, rows[1].y / scale.y, rows[1].z / scale.y, 0,  //
                        rows[2].x / scale.z, rows[2].y / scale.z, rows[2].z / scale.z, 0,  //
                        0, 0, 0, 1);
  if (out_rotation) D3DXQuaternionRotationMatrix(out_rotation, &pure);
  return S_OK;
}
