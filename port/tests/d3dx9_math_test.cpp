/*
 * Checks the D3DX vector, matrix, quaternion, plane and spline functions against values worked out
 * by hand and against each other, such as a quaternion's matrix compared with the directly built
 * rotation. Most matrix checks push a point through transform and compare it with expect_vec, so
 * they test what a matrix does to a row vector. Exact comparisons are kept for results that floats
 * represent exactly or that must match bit for bit; the others allow a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "port/d3dx9math.h"

namespace {

constexpr float eps = 1e-5f;
const float half_pi = D3DX_PI / 2;
// Sine and cosine of 45 degrees, the half angle that a quarter-turn quaternion stores.
const float r2 = std::sqrt(0.5f);

void expect_vec(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = eps) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

void expect_matrix_near(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "at " << i << "," << j;
}

// The point is taken with w = 1 and the result divided by its w, so the same helper serves affine
// and projection matrices.
D3DXVECTOR3 transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 r;
  D3DXVec3TransformCoord(&r, &v, &m);
  return r;
}

TEST(d3dx_math, records_and_colour_macros) {
  static_assert(sizeof(D3DMATRIX) == 64 && sizeof(D3DXMATRIX) == 64);
  static_assert(sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXQUATERNION) == 16 && sizeof(D3DXCOLOR) == 16);
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1, 2, 3);
  // Translation sits in the fourth row, as row vectors need. The _42 names count from one, while
  // m[3][1] and m(3, 2) count from zero.
  EXPECT_EQ(m.m[3][1], 2.0f);
  EXPECT_EQ(m._42, 2.0f);
  EXPECT_EQ(m(3, 2), 3.0f);
  EXPECT_EQ(D3DCOLOR_ARGB(0x11, 0x22, 0x33, 0x44), 0x11223344u);
  EXPECT_EQ(D3DCOLOR_RGBA(0x22, 0x33, 0x44, 0x11), 0x11223344u);
  EXPECT_EQ(D3DCOLOR_XRGB(1, 2, 3), 0xFF010203u);
  // 0.5 * 255 = 127.5 is cut to 0x7F here, while the D3DXCOLOR conversion rounds the same value to
  // 0x80.
  EXPECT_EQ(D3DCOLOR_COLORVALUE(1.0f, 0.0f, 0.5f, 1.0f), 0xFFFF007Fu);  // truncated
}

TEST(d3dx_math, colour_conversion_clamps_and_rounds) {
  // 1.5 clamps to 0xFF and -0.2 to 0x00 before the channels are packed.
  EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f)), 0xFFFF0080u);
  const D3DXCOLOR c(0x80FF0040u);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_NEAR(c.b, 64 / 255.0f, eps);
  EXPECT_NEAR(c.a, 128 / 255.0f, eps);
  EXPECT_EQ(static_cast<DWORD>(c), 0x80FF0040u);
  D3DXCOLOR out;
  D3DXColorModulate(&out, &c, &c);
  EXPECT_EQ(out.r, 1.0f);
  // Only red, green and blue are inverted; alpha is carried over.
  D3DXColorNegative(&out, &c);
  EXPECT_EQ(out.g, 1.0f);
  EXPECT_EQ(out.a, c.a);
}

TEST(d3dx_math, multiplication_applies_the_left_matrix_first) {
  D3DXMATRIX t, s, ts, st;
  D3DXMatrixTranslation(&t, 1, 2, 3);
  D3DXMatrixScaling(&s, 2, 2, 2);
  D3DXMatrixMultiply(&ts, &t, &s);
  D3DXMatrixMultiply(&st, &s, &t);
  // (1 + 1, 0 + 2, 0 + 3) doubled is (4, 4, 6). In the other order only the point is doubled,
  // giving (2 + 1, 2, 3).
  expect_vec(transform({1, 0, 0}, ts), 4, 4, 6);  // translate, then scale
  expect_vec(transform({1, 0, 0}, st), 3, 2, 3);  // scale, then translate
  EXPECT_EQ(t * s, ts);
  // Output aliasing an input.
  D3DXMATRIX a = t;
  // The product has to be complete before it is stored, or later elements would be computed from
  // overwritten ones.
  D3DXMatrixMultiply(&a, &a, &s);
  EXPECT_EQ(a, ts);
  a = s;
  a *= t;
  EXPECT_EQ(a, st);
  D3DXMATRIX tr;
  D3DXMatrixMultiplyTranspose(&tr, &t, &s);
  // Transposing moves the translation from the bottom row to the last column.
  EXPECT_EQ(tr._14, ts._41);
}

TEST(d3dx_math, rotations_are_left_handed) {
  D3DXMATRIX m;
  // The builders return their output pointer, so each call can be used in place and m reused.
  expect_vec(transform({1, 0, 0}, *D3DXMatrixRotationZ(&m, half_pi)), 0, 1, 0);
  expect_vec(transform({0, 1, 0}, *D3DXMatrixRotationX(&m, half_pi)), 0, 0, 1);
  expect_vec(transform({0, 0, 1}, *D3DXMatrixRotationY(&m, half_pi)), 1, 0, 0);
  expect_vec(transform({1, 0, 0}, *D3DXMatrixRotationY(&m, half_pi)), 0, 0, -1);
  const D3DXVECTOR3 axis(0, 0, 5);  // not unit: normalised
  D3DXMATRIX z;
  D3DXMatrixRotationZ(&z, 0.7f);
  expect_matrix_near(*D3DXMatrixRotationAxis(&m, &axis, 0.7f), z);
  // Yaw about y, pitch about x, roll about z: roll first, yaw last.
  D3DXMATRIX rz, rx, ry, expected;
  D3DXMatrixRotationZ(&rz, 0.3f);
  D3DXMatrixRotationX(&rx, -0.4f);
  D3DXMatrixRotationY(&ry, 1.1f);
  // The leftmost factor acts first. Three different angles make a wrong order or a swapped
  // argument visible.
  expected = rz * rx * ry;
  expect_matrix_near(*D3DXMatrixRotationYawPitchRoll(&m, 1.1f, -0.4f, 0.3f), expected);
}

TEST(d3dx_math, quaternion_multiply_is_q1_then_q2) {
  const D3DXVECTOR3 zaxis(0, 0, 1), xaxis(1, 0, 0);
  D3DXQUATERNION qz, qx, q;
  D3DXQuaternionRotationAxis(&qz, &zaxis, half_pi);
  D3DXQuaternionRotationAxis(&qx, &xaxis, half_pi);
  EXPECT_NEAR(qz.z, r2, eps);
  EXPECT_NEAR(qz.w, r2, eps);
  // With r2 in each nonzero part, qx qz = 0.5 (1 + i)(1 + k) = 0.5 (1 + i + k + ik), and ik = -j,
  // hence the lone negative y.
  D3DXQuaternionMultiply(&q, &qz, &qx);
  // Hand-computed Hamilton product qx qz.
  EXPECT_NEAR(q.x, 0.5f, eps);
  EXPECT_NEAR(q.y, -0.5f, eps);
  EXPECT_NEAR(q.z, 0.5f, eps);
  EXPECT_NEAR(q.w, 0.5f, eps);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  expect_vec(transform({1, 0, 0}, m), 0, 0, 1);  // z turns x to y, x turns y to z
  // The matrix of a product is the product of the matrices, in the same order.
  D3DXMATRIX mz, mx;
  D3DXMatrixRotationQuaternion(&mz, &qz);
  D3DXMatrixRotationQuaternion(&mx, &qx);
  expect_matrix_near(m, mz * mx);
  EXPECT_EQ(qz * qx, q);
  // Quaternion and matrix rotations agree about x.
  D3DXMATRIX rx;
  D3DXMatrixRotationX(&rx, half_pi);
  expect_matrix_near(mx, rx);
}

TEST(d3dx_math, quaternion_from_matrix_round_trips) {
  const D3DXVECTOR3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 0.5f, 0.25f}};
  // The half turn is the hard case: w is about 0 there, so the conversion cannot divide by w and
  // has to work from the largest diagonal element.
  const float angles[] = {0.0f, 0.5f, 2.0f, D3DX_PI, -2.5f};
  for (const auto& axis : axes)
    for (float angle : angles) {
      D3DXQUATERNION q, back;
      D3DXMATRIX m, m2;
      D3DXQuaternionRotationAxis(&q, &axis, angle);
      D3DXMatrixRotationQuaternion(&m, &q);
      D3DXQuaternionRotationMatrix(&back, &m);
      D3DXMatrixRotationQuaternion(&m2, &back);
      expect_matrix_near(m, m2, 1e-5f);
      // q and -q are the same rotation and the conversion may return either, so only the size of
      // the dot product counts.
      EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&q, &back)), 1.0f, 1e-5f);
    }
}

TEST(d3dx_math, yaw_pitch_roll_quaternion_matches_the_matrix) {
  D3DXQUATERNION q;
  D3DXMATRIX from_q, m;
  D3DXQuaternionRotationYawPitchRoll(&q, 1.1f, -0.4f, 0.3f);
  D3DXMatrixRotationQuaternion(&from_q, &q);
  expect_matrix_near(from_q, *D3DXMatrixRotationYawPitchRoll(&m, 1.1f, -0.4f, 0.3f));
}

TEST(d3dx_math, quaternion_slerp_inverse_and_conjugate) {
  const D3DXVECTOR3 zaxis(0, 0, 1);
  D3DXQUATERNION id, q90, q45, half, neg;
  D3DXQuaternionIdentity(&id);
  EXPECT_TRUE(D3DXQuaternionIsIdentity(&id));
  D3DXQuaternionRotationAxis(&q90, &zaxis, half_pi);
  D3DXQuaternionRotationAxis(&q45, &zaxis, half_pi / 2);
  // Halfway from no turn to 90 degrees is 45 degrees.
  D3DXQuaternionSlerp(&half, &id, &q90, 0.5f);
  EXPECT_NEAR(D3DXQuaternionDot(&half, &q45), 1.0f, eps);
  // -q is the same rotation: slerp takes the short way to it.
  neg = -q90;
  D3DXQuaternionSlerp(&half, &id, &neg, 0.5f);
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&half, &q45)), 1.0f, eps);
  D3DXQuaternionSlerp(&half, &id, &q90, 0.0f);
  EXPECT_NEAR(half.w, 1.0f, eps);

  D3DXQUATERNION inv, conj, prod;
  D3DXQuaternionInverse(&inv, &q90);
  D3DXQuaternionConjugate(&conj, &q90);
  // For a unit quaternion the inverse equals the conjugate.
  EXPECT_NEAR(inv.z, conj.z, eps);
  D3DXQuaternionMultiply(&prod, &q90, &inv);
  EXPECT_NEAR(prod.w, 1.0f, eps);
  const D3DXQUATERNION big(0, 0, 2, 0);
  D3DXQuaternionNormalize(&prod, &big);
  EXPECT_EQ(prod.z, 1.0f);

  // Squad through its own control points passes the keys.
  D3DXQUATERNION a, b, c, s;
  // Repeating the end keys gives the single segment from id to q90 its missing neighbours. The
  // set-up returns two inner control points and the end key, whose sign may be flipped; the checks
  // below therefore take the absolute dot product.
  D3DXQuaternionSquadSetup(&a, &b, &c, &id, &id, &q90, &q90);
  D3DXQuaternionSquad(&s, &id, &a, &b, &c, 0.0f);
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&s, &id)), 1.0f, eps);
  D3DXQuaternionSquad(&s, &id, &a, &b, &c, 1.0f);
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&s, &q90)), 1.0f, eps);
  D3DXQUATERNION ln, ex;
  // The logarithm holds axis times half angle with w = 0, and the exponential turns that back into
  // the unit quaternion.
  D3DXQuaternionLn(&ln, &q90);
  D3DXQuaternionExp(&ex, &ln);
  EXPECT_NEAR(D3DXQuaternionDot(&ex, &q90), 1.0f, eps);
}

TEST(d3dx_math, look_at_golden) {
  const D3DXVECTOR3 eye(5, 0, 0), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX lh, rh;
  D3DXMatrixLookAtLH(&lh, &eye, &at, &up);
  // Looking down -x, the view's z axis is (-1, 0, 0) and its x axis is up cross z = (0, 0, 1);
  // these fill the columns. The 5 in the last row is minus the eye's dot product with the z axis.
  expect_matrix_near(lh, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1));
  expect_vec(transform({0, 0, 0}, lh), 0, 0, 5);  // in front, 5 away
  expect_vec(transform({0, 0, 1}, lh), 1, 0, 5);  // to the right
  // Right-handed views point z back at the eye, so x becomes (0, 0, -1) and world -z lies to the
  // right.
  D3DXMatrixLookAtRH(&rh, &eye, &at, &up);
  expect_vec(transform({0, 0, 0}, rh), 0, 0, -5);  // in front is -z
  expect_vec(transform({0, 0, -1}, rh), 1, 0, -5);
}

TEST(d3dx_math, perspective_and_ortho_golden) {
  D3DXMATRIX p;
  D3DXMatrixPerspectiveFovLH(&p, half_pi, 2.0f, 1.0f, 101.0f);
  // The vertical scale is cot(45 degrees) = 1 and the aspect ratio of 2 halves the horizontal one.
  // Depth uses 101 / (101 - 1) = 1.01, and minus that times the near distance of 1.
  expect_matrix_near(p, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0));
  expect_vec(transform({0, 0, 1}, p), 0, 0, 0);      // near plane: depth 0
  expect_vec(transform({0, 0, 101}, p), 0, 0, 1);    // far plane: depth 1
  // Before the divide, x = 1, y = 1, z = 2 * 1.01 - 1.01 = 1.01 and w = 2.
  expect_vec(transform({2, 1, 2}, p), 0.5f, 0.5f, 0.505f);
  D3DXMatrixPerspectiveFovRH(&p, half_pi, 2.0f, 1.0f, 101.0f);
  expect_vec(transform({0, 0, -1}, p), 0, 0, 0);
  expect_vec(transform({0, 0, -101}, p), 0, 0, 1);
  D3DXMatrixPerspectiveLH(&p, 2.0f, 1.0f, 1.0f, 101.0f);
  // Width and height are measured on the near plane, so half of each marks its corner.
  expect_vec(transform({1, 0.5f, 1}, p), 1, 1, 0);

  D3DXMATRIX o;
  // Passing 768 as bottom and 0 as top flips y: the screen's top left lands at (-1, 1).
  D3DXMatrixOrthoOffCenterLH(&o, 0, 1024, 768, 0, 0, 1);  // screen space, y down
  expect_vec(transform({0, 0, 0}, o), -1, 1, 0);
  expect_vec(transform({1024, 768, 1}, o), 1, -1, 1);
  D3DXMatrixOrthoLH(&o, 4, 2, 1, 3);
  expect_vec(transform({2, 1, 3}, o), 1, 1, 1);
  expect_vec(transform({0, 0, 1}, o), 0, 0, 0);
  D3DXMatrixOrthoRH(&o, 4, 2, 1, 3);
  expect_vec(transform({0, 0, -3}, o), 0, 0, 1);
}

TEST(d3dx_math, inverse_determinant_and_decompose) {
  D3DXMATRIX s, r, t, m, inv, product;
  D3DXMatrixScaling(&s, 2, 3, 4);
  EXPECT_NEAR(D3DXMatrixDeterminant(&s), 24.0f, eps);
  D3DXMatrixRotationYawPitchRoll(&r, 0.3f, 0.2f, -0.1f);
  D3DXMatrixTranslation(&t, 5, -6, 7);
  m = s * r * t;
  float det = 0;
  ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
  // Rotation and translation leave the determinant alone, so the scale's 2 * 3 * 4 = 24 remains.
  EXPECT_NEAR(det, 24.0f, 1e-4f);
  D3DXMatrixMultiply(&product, &m, &inv);
  D3DXMATRIX id;
  expect_matrix_near(product, *D3DXMatrixIdentity(&id), 1e-5f);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&id));
  D3DXMATRIX singular;
  D3DXMatrixScaling(&singular, 1, 0, 1);
  D3DXMATRIX untouched = id;
  // A singular matrix returns null and leaves the output as it was; the determinant pointer may be
  // null too.
  EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
  EXPECT_EQ(untouched, id);

  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation, expected;
  // The parts come back only because m was built as scale, then rotation, then translation.
  ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), S_OK);
  expect_vec(scale, 2, 3, 4, 1e-5f);
  expect_vec(translation, 5, -6, 7);
  D3DXQuaternionRotationYawPitchRoll(&expected, 0.3f, 0.2f, -0.1f);
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&rotation, &expected)), 1.0f, 1e-5f);
  // With a scale of zero on one axis no rotation can be recovered, so the result is a failure
  // code.
  EXPECT_LT(D3DXMatrixDecompose(&scale, &rotation, &translation, &singular), 0);

  D3DXMATRIX tr;
  D3DXMatrixTranspose(&tr, &t);
  EXPECT_EQ(tr._14, 5.0f);
}

TEST(d3dx_math, composed_transformations) {
  const D3DXVECTOR3 scaling(2, 2, 2), centre(1, 0, 0), move(0, 0, 10), zaxis(0, 0, 1);
  D3DXQUATERNION q;
  D3DXQuaternionRotationAxis(&q, &zaxis, half_pi);
  D3DXMATRIX m;
  // Scale, rotate about (1,0,0), then move.
  D3DXMatrixTransformation(&m, nullptr, nullptr, &scaling, &centre, &q, &move);
  // Doubling gives (2, 0, 0), which is (1, 0, 0) from the centre. A quarter turn makes that (0, 1,
  // 0), adding the centre gives (1, 1, 0), and the move adds 10 to z.
  expect_vec(transform({1, 0, 0}, m), 1, 1, 10);  // (2,0,0) turned about (1,0,0)
  D3DXMatrixAffineTransformation(&m, 2.0f, &centre, &q, &move);
  expect_vec(transform({1, 0, 0}, m), 1, 1, 10);
  // Each null argument stands for no change, so all nulls give the identity.
  D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
  const D3DXVECTOR2 t2(3, 4);
  D3DXMatrixAffineTransformation2D(&m, 1.0f, nullptr, half_pi, &t2);
  // The 2D form turns (1, 0) into (0, 1) and adds (3, 4), while z passes through.
  expect_vec(transform({1, 0, 7}, m), 3, 5, 7);
}

TEST(d3dx_math, vector_transforms_and_products) {
  D3DXMATRIX t;
  D3DXMatrixTranslation(&t, 1, 2, 3);
  const D3DXVECTOR3 v(1, 1, 1);
  D3DXVECTOR3 out;
  expect_vec(*D3DXVec3TransformNormal(&out, &v, &t), 1, 1, 1);  // directions ignore translation
  D3DXVECTOR4 h;
  D3DXVec3Transform(&h, &v, &t);
  EXPECT_EQ(h.w, 1.0f);
  D3DXMATRIX p;
  D3DXMatrixPerspectiveFovLH(&p, half_pi, 1.0f, 1.0f, 10.0f);
  D3DXVec3TransformCoord(&out, &v, &p);  // divided by w
  D3DXVec3Transform(&h, &v, &p);
  EXPECT_NEAR(out.x, h.x / h.w, eps);

  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  expect_vec(*D3DXVec3Cross(&out, &x, &y), 0, 0, 1);
  const D3DXVECTOR3 zero(0, 0, 0);
  // A zero vector has no direction; the result is zero, not a division by zero.
  expect_vec(*D3DXVec3Normalize(&out, &zero), 0, 0, 0);
  const D3DXVECTOR3 a(3, 4, 0);
  EXPECT_EQ(D3DXVec3Length(&a), 5.0f);
  expect_vec(*D3DXVec3Lerp(&out, &x, &a, 0.5f), 2, 2, 0);
  const D3DXVECTOR2 u(1, 0), w(0, 1);
  // The z part of the 3D cross product, 1 * 1 - 0 * 0, positive for a counter-clockwise turn.
  EXPECT_EQ(D3DXVec2CCW(&u, &w), 1.0f);

  const D3DXVECTOR4 v1(1, 0, 0, 0), v2(0, 1, 0, 0), v3(0, 0, 1, 0);
  D3DXVECTOR4 c;
  D3DXVec4Cross(&c, &v1, &v2, &v3);
  EXPECT_EQ(D3DXVec4Dot(&c, &v1), 0.0f);
  EXPECT_EQ(D3DXVec4Dot(&c, &v3), 0.0f);
  // Three unit axes leave only w for the perpendicular; either sign is accepted.
  EXPECT_NEAR(std::fabs(c.w), 1.0f, eps);
}

TEST(d3dx_math, splines_pass_their_keys) {
  const D3DXVECTOR3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 3, 1), p3(4, 0, 2), zero(0, 0, 0), one(1, 1, 1);
  D3DXVECTOR3 out;
  expect_vec(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 0.0f), 1, 2, 0);
  expect_vec(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 1.0f), 3, 3, 1);
  // Midpoint: 0.5 (2 p1 + (p2 - p0) / 2 + (2 p0 - 5 p1 + 4 p2 - p3) / 4 + (3 p1 - p0 - 3 p2 + p3) / 8).
  expect_vec(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 0.5f), 2.0f, 2.8125f, 0.4375f);
  // Arguments alternate point and tangent. With zero tangents the midpoint is the plain average,
  // and at 1 the second point is met whatever the tangents are.
  expect_vec(*D3DXVec3Hermite(&out, &zero, &zero, &one, &zero, 0.5f), 0.5f, 0.5f, 0.5f);
  expect_vec(*D3DXVec3Hermite(&out, &p1, &one, &p2, &one, 1.0f), 3, 3, 1);
  const D3DXVECTOR2 a(0, 0), b(1, 0), c(3, 0), d(4, 0);
  D3DXVECTOR2 o2;
  D3DXVec2CatmullRom(&o2, &a, &b, &c, &d, 0.5f);
  // At the midpoint the weights are (-a + 9b + 9c - d) / 16, here (9 + 27 - 4) / 16 = 2.
  EXPECT_NEAR(o2.x, 2.0f, eps);
}

TEST(d3dx_math, planes) {
  const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
  D3DXPLANE p;
  D3DXPlaneFromPoints(&p, &a, &b, &c);
  EXPECT_NEAR(p.b, -1.0f, eps);  // (b - a) x (c - a) = (0, -1, 0)
  const D3DXVECTOR3 above(0, 3, 0), below(0, -1, 0), side(5, 3, 0);
  // The normal points down, so a point 3 above the plane has the signed distance -3.
  EXPECT_NEAR(D3DXPlaneDotCoord(&p, &above), -3.0f, eps);
  D3DXVECTOR3 hit;
  ASSERT_NE(D3DXPlaneIntersectLine(&hit, &p, &above, &below), nullptr);
  expect_vec(hit, 0, 0, 0);
  // Both points are at y = 3, so the line runs parallel to the plane and there is no hit.
  EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &p, &above, &side), nullptr);
  const D3DXPLANE unnorm(0, 2, 0, 4);
  // All four coefficients are divided by the normal's length of 2, d included, so the plane itself
  // does not move.
  D3DXPlaneNormalize(&p, &unnorm);
  EXPECT_EQ(p.b, 1.0f);
  EXPECT_EQ(p.d, 2.0f);
  D3DXMATRIX reflect;
  D3DXMatrixReflect(&reflect, &p);  // the plane y = -2
  // The point is 2 above y = -2, so its mirror image is 2 below, at -4.
  expect_vec(transform({1, 0, 0}, reflect), 1, -4, 0);
}

#if __has_include("port/d3d9types.h")
TEST(d3dx_math, project_and_unproject_round_trip) {
  D3DVIEWPORT9 vp{};
  vp.X = 0;
  vp.Y = 0;
  vp.Width = 800;
  vp.Height = 600;
  vp.MinZ = 0;
  vp.MaxZ = 1;
  D3DXMATRIX proj, view, world;
  D3DXMatrixPerspectiveFovLH(&proj, half_pi, 800.0f / 600.0f, 1.0f, 100.0f);
  const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixIdentity(&world);
  const D3DXVECTOR3 centre(0, 0, 0), point(1, 2, 3);
  D3DXVECTOR3 screen, back;
  // The world origin lies on the view axis, so it lands in the middle of the 800x600 viewport.
  D3DXVec3Project(&screen, &centre, &vp, &proj, &view, &world);
  EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
  D3DXVec3Project(&screen, &point, &vp, &proj, &view, &world);
  EXPECT_LT(screen.y, 300.0f);  // up on screen is a smaller y
  // The way back needs the same viewport and matrices, and the depth in screen.z. The looser
  // tolerance allows for rounding that the inverted projection magnifies.
  D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world);
  expect_vec(back, 1, 2, 3, 1e-3f);
}
#endif

}  // namespace
