// Quaternions. D3DXQuaternionMultiply(q1, q2) is the rotation q1 followed by
// q2, which is the Hamilton product q2 q1; matrices built from quaternions
// multiply in the same order.
#include <cmath>

#include "port/d3dx9math.h"

// Creates, combines and interpolates rotations stored as (x, y, z, w) with w the scalar part.
// Conversions from matrices, axis-angle and Euler angles produce quaternions that multiply, slerp
// and the logarithm then work on, and those interpolation steps expect unit length. Squad
// interpolation takes two stages: the setup call derives control points from four keys, and the
// evaluation call blends three slerps using them. Since q and -q stand for the same rotation,
// slerp and the squad setup choose signs to take the shorter arc.
float D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionLengthSq(q)); }
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) { return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w; }
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
  *out = D3DXQUATERNION(0, 0, 0, 1);
  return out;
}

// The comparison is exact, so a rounded near-identity fails, and so does (0, 0, 0, -1) although it
// is the same rotation.
BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* q) {
  return q->x == 0.0f && q->y == 0.0f && q->z == 0.0f && q->w == 1.0f;
}

// Equals the inverse only for unit quaternions; D3DXQuaternionInverse also divides by the squared
// length.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
  return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2) {
  // Swapping the operands here is what turns the Hamilton formula below into q1 followed by q2.
  const D3DXQUATERNION a = *q2, b = *q1;  // Hamilton a * b
  *out = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
                        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
                        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
                        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
  return out;
}

// Either output may be null. The axis is not normalised: its length is sin(angle / 2), so a
// quarter turn about z returns (0, 0, 0.7071). q must be unit length, as acos needs w in [-1, 1].
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
  if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
  if (angle) *angle = 2.0f * std::acos(q->w);
}

// Expects a pure rotation matrix; scale would distort the result. Each branch takes its square
// root for a component known to be large, so the divisor s is at least 2 and the other components
// lose little precision.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
  const float trace = m->_11 + m->_22 + m->_33;
  D3DXQUATERNION q;
  if (trace > 0.0f) {
    // For the identity the trace is 3, so s = 4, w = 1 and the differences give x = y = z = 0.
    const float s = 2.0f * std::sqrt(trace + 1.0f);  // 4w
    q.w = s / 4.0f;
    q.x = (m->_23 - m->_32) / s;
    q.y = (m->_31 - m->_13) / s;
    q.z = (m->_12 - m->_21) / s;
  } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
    // A half turn about x has the diagonal (1, -1, -1) and trace -1, so w is 0 and cannot be a
    // divisor. Here s = 2 * sqrt(4) = 4 and x = 1.
    const float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);  // 4x
    q.x = s / 4.0f;
    q.w = (m->_23 - m->_32) / s;
    q.y = (m->_12 + m->_21) / s;
    q.z = (m->_13 + m->_31) / s;
  } else if (m->_22 >= m->_33) {
    const float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);  // 4y
    q.y = s / 4.0f;
    q.w = (m->_31 - m->_13) / s;
    q.x = (m->_12 + m->_21) / s;
    q.z = (m->_23 + m->_32) / s;
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);  // 4z
    q.z = s / 4.0f;
    q.w = (m->_12 - m->_21) / s;
    q.x = (m->_13 + m->_31) / s;
    q.y = (m->_23 + m->_32) / s;
  }
  *out = q;
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 v;
  // The axis may have any non-zero length. A zero axis stays zero and leaves (0, 0, 0, cos(angle /
  // 2)), which is generally not a unit quaternion.
  D3DXVec3Normalize(&v, axis);
  const float s = std::sin(angle / 2.0f);
  *out = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle / 2.0f));
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
  // Roll about z, then pitch about x, then yaw about y, as the matrix form.
  const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
  // The result below is the expanded product of the three half-angle quaternions. With yaw and
  // roll zero it reduces to (sp, 0, 0, cp).
  const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
  const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
  *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr,  //
                        sy * cp * cr - cy * sp * sr,  //
                        cy * cp * sr - sy * sp * cr,  //
                        cy * cp * cr + sy * sp * sr);
  return out;
}

// A zero quaternion stays zero rather than becoming the identity.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const float length = D3DXQuaternionLength(q);
  *out = length == 0.0f ? D3DXQUATERNION(0, 0, 0, 0) : *q / length;
  return out;
}

D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const float n = D3DXQuaternionLengthSq(q);
  // Zero has no inverse, so zero is returned in place of a division by zero.
  if (n == 0.0f) {
    *out = D3DXQUATERNION(0, 0, 0, 0);
    return out;
  }
  *out = D3DXQUATERNION(-q->x / n, -q->y / n, -q->z / n, q->w / n);
  return out;
}

D3DXQUATERNION* D3DXQuaternionLn(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  // For a unit quaternion (v sin t, cos t): (v t, 0).
  const float w = q->w >= 1.0f ? 1.0f : q->w <= -1.0f ? -1.0f : q->w;
  // w was clamped because rounding can push a unit quaternion's w just past 1, where acos returns
  // NaN.
  const float t = std::acos(w);
  const float s = std::sin(t);
  // t / sin t tends to 1 as t goes to 0, hence the special case. For (0, 0, 0.7071, 0.7071), t =
  // 0.7854 and k = 1.1107, so z becomes 0.7854, half the rotation angle.
  const float k = s == 0.0f ? 1.0f : t / s;
  *out = D3DXQUATERNION(q->x * k, q->y * k, q->z * k, 0.0f);
  return out;
}

// Undoes D3DXQuaternionLn: z = 0.7854 returns to (0, 0, 0.7071, 0.7071). The input w is ignored,
// and a zero vector part gives the identity.
D3DXQUATERNION* D3DXQuaternionExp(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const float t = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z);
  const float k = t == 0.0f ? 1.0f : std::sin(t) / t;
  *out = D3DXQUATERNION(q->x * k, q->y * k, q->z * k, std::cos(t));
  return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t) {
  float dot = D3DXQuaternionDot(q1, q2);
  float sign = 1.0f;
  // A negative dot means the long way round. Only the weight of q2 is negated, so at t = 1 the
  // result is then -q2, the same rotation.
  if (dot < 0.0f) {
    dot = -dot;
    sign = -1.0f;
  }
  float k1 = 1.0f - t, k2 = t;
  // Closer than about 0.045 radians, sin(theta) is too small to divide by, so the linear weights
  // stand. This also keeps a dot rounded above 1 away from acos. For perpendicular inputs at t =
  // 0.5, both weights are 0.7071.
  if (1.0f - dot > 0.001f) {
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    k1 = std::sin((1.0f - t) * theta) / s;
    k2 = std::sin(t * theta) / s;
  }
  k2 *= sign;
  *out = D3DXQUATERNION(k1 * q1->x + k2 * q2->x, k1 * q1->y + k2 * q2->y, k1 * q1->z + k2 * q2->z,
                        k1 * q1->w + k2 * q2->w);
  return out;
}

D3DXQUATERNION* D3DXQuaternionSquad(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, const D3DXQUATERNION* c, float t) {
  D3DXQUATERNION s1, s2;
  D3DXQuaternionSlerp(&s1, q1, c, t);
  D3DXQuaternionSlerp(&s2, a, b, t);
  // The outer weight is 0 at both ends and peaks at 0.5 for t = 0.5, so the curve passes through
  // q1 and c while a and b only pull on its middle.
  return D3DXQuaternionSlerp(out, &s1, &s2, 2.0f * t * (1.0f - t));
}

namespace {

// Picks the sign of b that lies nearer a.
D3DXQUATERNION nearer(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  // |a + b|^2 - |a - b|^2 equals four times the dot product, so the comparison tests the dot's
  // sign. On a tie b is kept.
  const D3DXQUATERNION sum = a + b, difference = a - b;
  return D3DXQuaternionLengthSq(&sum) < D3DXQuaternionLengthSq(&difference) ? -b : b;
}

// The keys must be unit length and already sign-aligned, since the logarithm depends on the sign
// chosen. For evenly spaced keys about one axis the two logarithms cancel, e is the identity and
// the control point is q itself.
D3DXQUATERNION squad_control(const D3DXQUATERNION& prev, const D3DXQUATERNION& q, const D3DXQUATERNION& next) {
  // q exp(-(ln(q^-1 next) + ln(q^-1 prev)) / 4), every product in the
  // D3DX order of D3DXQuaternionMultiply.
  D3DXQUATERNION inv, a, b, la, lb, e, r;
  D3DXQuaternionInverse(&inv, &q);
  D3DXQuaternionMultiply(&a, &inv, &next);
  D3DXQuaternionMultiply(&b, &inv, &prev);
  D3DXQuaternionLn(&la, &a);
  D3DXQuaternionLn(&lb, &b);
  const D3DXQUATERNION sum = (la + lb) * -0.25f;
  D3DXQuaternionExp(&e, &sum);
  D3DXQuaternionMultiply(&r, &q, &e);
  return r;
}

}  // namespace

void D3DXQuaternionSquadSetup(D3DXQUATERNION* out_a, D3DXQUATERNION* out_b, D3DXQUATERNION* out_c,
                              const D3DXQUATERNION* q0, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                              const D3DXQUATERNION* q3) {
  // Signs are aligned outward from q1, and p3 is compared with the already aligned p2, so the
  // order matters. Working on copies also lets the outputs overwrite the inputs.
  const D3DXQUATERNION p1 = *q1;
  const D3DXQUATERNION p0 = nearer(p1, *q0);
  const D3DXQUATERNION p2 = nearer(p1, *q2);
  const D3DXQUATERNION p3 = nearer(p2, *q3);
  *out_a = squad_control(p0, p1, p2);
  *out_b = squad_control(p1, p2, p3);
  *out_c = p2;
}

D3DXQUATERNION* D3DXQuaternionBaryCentric(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                                          const D3DXQUATERNION* q3, float f, float g) {
  const float fg = f + g;
  // Avoids dividing by zero in g / fg; it also catches f = -g.
  if (fg == 0.0f) {
    *out = *q1;
    return out;
  }
  D3DXQUATERNION a, b;
  D3DXQuaternionSlerp(&a, q1, q2, fg);
  D3DXQuaternionSlerp(&b, q1, q3, fg);
  return D3DXQuaternionSlerp(out, &a, &b, g / fg);
}
