/*
 * Supplies the value types of 3-D math with inline operators, and declares the functions that work
 * on them through pointers. Each type keeps its floats side by side, which lets it convert to a
 * float pointer for indexing or for calls that take raw arrays. Most operators work component by
 * component in place; the matrix and quaternion products instead forward to D3DXMatrixMultiply and
 * D3DXQuaternionMultiply, so those two are declared ahead of their structs. The projection helpers
 * that need a viewport exist only when the Direct3D types header is present.
 */
#pragma once
// D3DX 9 math: vectors, matrices, quaternions, planes and colours with their
// operators, and the D3DX functions over them. Row vectors throughout: a
// point transforms as v * M, and D3DXMatrixMultiply(out, A, B) = A * B
// applies A first. D3DXQuaternionMultiply(out, q1, q2) likewise applies q1
// first (the Hamilton product q2 q1). Look-at and projections come in left-
// and right-handed forms; depth maps to [0, 1]. Every function returns its
// output pointer and accepts the output aliasing an input.
#include <cmath>

#include "port/d3d9/math_types.h"
#include "port/win32/types.h"
#if __has_include("port/d3d9types.h")
#include "port/d3d9types.h"
#endif

#define D3DX_PI 3.141592654f
#define D3DX_1BYPI 0.318309886f
// The argument is parenthesised, so an expression converts whole: D3DXToRadian(90 + 90) is 180 *
// (pi / 180), about 3.14159.
#define D3DXToRadian(degree) ((degree) * (D3DX_PI / 180.0f))
#define D3DXToDegree(radian) ((radian) * (180.0f / D3DX_PI))

struct D3DXVECTOR2 {
  float x, y;

  // Defaulted, so a plain local "D3DXVECTOR2 v;" holds indeterminate values, while D3DXVECTOR2()
  // is zeroed. The other types here behave the same way.
  D3DXVECTOR2() = default;
  // Reads two floats, so f must point at that many. Being explicit, it keeps a bare float pointer
  // from turning into a vector unnoticed.
  explicit D3DXVECTOR2(const float* f) : x(f[0]), y(f[1]) {}
  D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}

  // Makes v[1] mean y: the pointer starts at x and relies on the members lying next to each other.
  // It points into the object, so it must not outlive it.
  operator float*() { return &x; }
  operator const float*() const { return &x; }

  D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) { x += v.x; y += v.y; return *this; }
  D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) { x -= v.x; y -= v.y; return *this; }
  D3DXVECTOR2& operator*=(float f) { x *= f; y *= f; return *this; }
  // Divides once and multiplies by the reciprocal: (8, 2) / 4 uses i = 0.25 and gives (2, 0.5).
  // The last bit can differ from a true division, and f = 0 yields infinities, or NaN for a
  // component that is 0.
  D3DXVECTOR2& operator/=(float f) { const float i = 1.0f / f; x *= i; y *= i; return *this; }

  D3DXVECTOR2 operator+() const { return *this; }
  D3DXVECTOR2 operator-() const { return {-x, -y}; }
  D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
  D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
  D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
  D3DXVECTOR2 operator/(float f) const { const float i = 1.0f / f; return {x * i, y * i}; }
  friend D3DXVECTOR2 operator*(float f, const D3DXVECTOR2& v) { return {f * v.x, f * v.y}; }

  // Exact comparison without tolerance: values from different calculations may differ in the last
  // bit, and a vector holding a NaN is unequal even to itself.
  bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};

// Adds no data to D3DVECTOR, so a pointer to it serves wherever the API wants a D3DVECTOR pointer,
// and arrays of it keep a 12-byte step.
struct D3DXVECTOR3 : D3DVECTOR {
  D3DXVECTOR3() = default;
  explicit D3DXVECTOR3(const float* f) : D3DVECTOR{f[0], f[1], f[2]} {}
  // Deliberately usable as an implicit conversion: a plain D3DVECTOR can be passed to any function
  // or operator taking a const D3DXVECTOR3 reference.
  D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
  D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}

  operator float*() { return &x; }
  operator const float*() const { return &x; }

  D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) { x += v.x; y += v.y; z += v.z; return *this; }
  D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  D3DXVECTOR3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
  // Uses the reciprocal as D3DXVECTOR2 does, with the same rounding and the same result for a zero
  // divisor.
  D3DXVECTOR3& operator/=(float f) { const float i = 1.0f / f; x *= i; y *= i; z *= i; return *this; }

  D3DXVECTOR3 operator+() const { return *this; }
  D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
  D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
  D3DXVECTOR3 operator/(float f) const { const float i = 1.0f / f; return {x * i, y * i, z * i}; }
  friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return {f * v.x, f * v.y, f * v.z}; }

  bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
  float x, y, z, w;

  D3DXVECTOR4() = default;
  explicit D3DXVECTOR4(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}
  // The caller chooses w: 1 for a point that the translation row of a matrix should move, 0 for a
  // direction it should leave alone.
  D3DXVECTOR4(const D3DVECTOR& v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}
  D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}

  operator float*() { return &x; }
  operator const float*() const { return &x; }

  D3DXVECTOR4& operator+=(const D3DXVECTOR4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
  D3DXVECTOR4& operator-=(const D3DXVECTOR4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
  D3DXVECTOR4& operator*=(float f) { x *= f; y *= f; z *= f; w *= f; return *this; }
  // Scales w along with the rest. This is no perspective divide unless f is w itself, which works
  // because f is passed by value.
  D3DXVECTOR4& operator/=(float f) { const float i = 1.0f / f; x *= i; y *= i; z *= i; w *= i; return *this; }

  D3DXVECTOR4 operator+() const { return *this; }
  D3DXVECTOR4 operator-() const { return {-x, -y, -z, -w}; }
  D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
  D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
  D3DXVECTOR4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
  D3DXVECTOR4 operator/(float f) const { const float i = 1.0f / f; return {x * i, y * i, z * i, w * i}; }
  friend D3DXVECTOR4 operator*(float f, const D3DXVECTOR4& v) { return {f * v.x, f * v.y, f * v.z, f * v.w}; }

  bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

struct D3DXMATRIX;
// Declared before the struct because its inline operators call it; pointers to the still
// incomplete type are enough.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);

// Elements are stored row by row, and the names and m share storage: _23 is m[1][2]. With row
// vectors the translation sits in the fourth row, _41 to _43.
struct D3DXMATRIX : D3DMATRIX {
  // Leaves the elements unset, not at identity; call D3DXMatrixIdentity when a neutral start is
  // needed.
  D3DXMATRIX() = default;
  // Takes 16 floats in row order: f[6] goes to m[6 / 4][6 % 4], that is m[1][2] or _23.
  explicit D3DXMATRIX(const float* f) {
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = f[i];
  }
  D3DXMATRIX(const D3DMATRIX& mat) : D3DMATRIX(mat) {}
  // Arguments run along the rows. The body assigns them because the members belong to the base
  // struct and cannot be named in this constructor's initialiser list.
  D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24, float f31,
             float f32, float f33, float f34, float f41, float f42, float f43, float f44) {
    _11 = f11; _12 = f12; _13 = f13; _14 = f14;
    _21 = f21; _22 = f22; _23 = f23; _24 = f24;
    _31 = f31; _32 = f32; _33 = f33; _34 = f34;
    _41 = f41; _42 = f42; _43 = f43; _44 = f44;
  }

  // Indices count from 0 while the member names count from 1: (3, 0) is _41. Neither index is
  // checked, so both must stay below 4.
  float& operator()(UINT row, UINT col) { return m[row][col]; }
  float operator()(UINT row, UINT col) const { return m[row][col]; }
  // Gives the 16 floats in row order, the layout the float pointer constructor reads back.
  operator float*() { return &_11; }
  operator const float*() const { return &_11; }

  // The matrix is output and first operand at once, which relies on the multiply accepting aliased
  // arguments. The existing transform applies first and b after it.
  D3DXMATRIX& operator*=(const D3DXMATRIX& b) { D3DXMatrixMultiply(this, this, &b); return *this; }
  // Treats the matrix as one run of 16 floats starting at _11; adding a matrix to itself works,
  // since each element is read before it is written.
  D3DXMATRIX& operator+=(const D3DXMATRIX& b) { for (int i = 0; i < 16; ++i) (&_11)[i] += (&b._11)[i]; return *this; }
  D3DXMATRIX& operator-=(const D3DXMATRIX& b) { for (int i = 0; i < 16; ++i) (&_11)[i] -= (&b._11)[i]; return *this; }
  D3DXMATRIX& operator*=(float f) { for (int i = 0; i < 16; ++i) (&_11)[i] *= f; return *this; }
  // Turns into a scalar multiply by the reciprocal, so f = 0 spreads infinities or NaN over the
  // elements.
  D3DXMATRIX& operator/=(float f) { return *this *= 1.0f / f; }

  D3DXMATRIX operator+() const { return *this; }
  // Negates a copy. Zeros become -0, which still compares equal to 0.
  D3DXMATRIX operator-() const { D3DXMATRIX r = *this; return r *= -1.0f; }
  // r needs no initial value because the multiply fills it. Order matters: in world * view *
  // projection the world transform is applied first.
  D3DXMATRIX operator*(const D3DXMATRIX& b) const { D3DXMATRIX r; D3DXMatrixMultiply(&r, this, &b); return r; }
  D3DXMATRIX operator+(const D3DXMATRIX& b) const { D3DXMATRIX r = *this; return r += b; }
  D3DXMATRIX operator-(const D3DXMATRIX& b) const { D3DXMATRIX r = *this; return r -= b; }
  D3DXMATRIX operator*(float f) const { D3DXMATRIX r = *this; return r *= f; }
  D3DXMATRIX operator/(float f) const { D3DXMATRIX r = *this; return r /= f; }
  friend D3DXMATRIX operator*(float f, const D3DXMATRIX& a) { return a * f; }

  // Stops at the first differing element. The test is exact, so a matrix times its inverse often
  // fails to equal identity through rounding alone.
  bool operator==(const D3DXMATRIX& b) const {
    for (int i = 0; i < 16; ++i)
      if ((&_11)[i] != (&b._11)[i]) return false;
    return true;
  }
  bool operator!=(const D3DXMATRIX& b) const { return !(*this == b); }
};

struct D3DXQUATERNION;
// Declared early for the product operators below, as with the matrix multiply.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2);

// The scalar part w comes last, so the rotation that does nothing is (0, 0, 0, 1). Sources that
// list w first must be reordered before they reach the constructors.
struct D3DXQUATERNION {
  float x, y, z, w;

  D3DXQUATERNION() = default;
  explicit D3DXQUATERNION(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}
  D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}

  operator float*() { return &x; }
  operator const float*() const { return &x; }

  D3DXQUATERNION& operator+=(const D3DXQUATERNION& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
  D3DXQUATERNION& operator-=(const D3DXQUATERNION& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
  // Keeps the matrix order: a *= b rotates by a first, then by b. Output and first operand are the
  // same object here.
  D3DXQUATERNION& operator*=(const D3DXQUATERNION& q) { D3DXQuaternionMultiply(this, this, &q); return *this; }
  D3DXQUATERNION& operator*=(float f) { x *= f; y *= f; z *= f; w *= f; return *this; }
  D3DXQUATERNION& operator/=(float f) { const float i = 1.0f / f; return *this *= i; }

  D3DXQUATERNION operator+() const { return *this; }
  // Negates all four components. For a unit quaternion this is the same rotation, not the opposite
  // one; D3DXQuaternionConjugate gives the opposite.
  D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
  D3DXQUATERNION operator+(const D3DXQUATERNION& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
  D3DXQUATERNION operator-(const D3DXQUATERNION& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
  D3DXQUATERNION operator*(const D3DXQUATERNION& q) const { D3DXQUATERNION r; D3DXQuaternionMultiply(&r, this, &q); return r; }
  // Changes the length, not the angle of the rotation; to take a fraction of a rotation, use
  // D3DXQuaternionSlerp from the identity.
  D3DXQUATERNION operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
  D3DXQUATERNION operator/(float f) const { const float i = 1.0f / f; return {x * i, y * i, z * i, w * i}; }
  friend D3DXQUATERNION operator*(float f, const D3DXQUATERNION& q) { return q * f; }

  // Compares components, so q and -q are unequal although they rotate alike.
  bool operator==(const D3DXQUATERNION& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};

// a x + b y + c z + d = 0.
struct D3DXPLANE {
  // (a, b, c) is the normal. When it has length 1, putting a point into the equation gives its
  // signed distance: plane (0, 1, 0, -2) and point (5, 7, 1) give 7 - 2 = 5.
  float a, b, c, d;

  D3DXPLANE() = default;
  explicit D3DXPLANE(const float* f) : a(f[0]), b(f[1]), c(f[2]), d(f[3]) {}
  D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}

  operator float*() { return &a; }
  operator const float*() const { return &a; }

  // Scaling all four coefficients by a nonzero f keeps the same points on the plane, but the value
  // for other points scales too, so it is a distance only for a unit normal.
  D3DXPLANE& operator*=(float f) { a *= f; b *= f; c *= f; d *= f; return *this; }
  D3DXPLANE& operator/=(float f) { const float i = 1.0f / f; return *this *= i; }
  D3DXPLANE operator+() const { return *this; }
  // The same plane facing the other way: points in front are now behind.
  D3DXPLANE operator-() const { return {-a, -b, -c, -d}; }
  D3DXPLANE operator*(float f) const { return {a * f, b * f, c * f, d * f}; }
  D3DXPLANE operator/(float f) const { const float i = 1.0f / f; return {a * i, b * i, c * i, d * i}; }
  friend D3DXPLANE operator*(float f, const D3DXPLANE& p) { return p * f; }

  // Compares coefficients, not geometry: (0, 1, 0, -2) and (0, 2, 0, -4) describe one plane yet
  // are unequal.
  bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
  bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};

// Channels as floats; converting to D3DCOLOR clamps each to 0..1 and rounds
// (255 at or above 1, 0 at or below 0, else c * 255 + 0.5 truncated).
struct D3DXCOLOR {
  // The order r, g, b, a matches D3DCOLORVALUE, which the reinterpreting conversions below depend
  // on. It differs from the packed form, where alpha is the top byte.
  float r, g, b, a;

  D3DXCOLOR() = default;
  // Unpacks 0xAARRGGBB: 0x80FF0000 gives a = 128 / 255 (about 0.502), r = 1, g = b = 0. It is
  // implicit, so a packed colour can be passed where a D3DXCOLOR is expected.
  D3DXCOLOR(DWORD argb)
      : r(static_cast<float>((argb >> 16) & 0xff) / 255.0f),
        g(static_cast<float>((argb >> 8) & 0xff) / 255.0f),
        b(static_cast<float>(argb & 0xff) / 255.0f),
        a(static_cast<float>((argb >> 24) & 0xff) / 255.0f) {}
  // Reads four floats in the order r, g, b, a, not in the alpha-first order of the packed form.
  explicit D3DXCOLOR(const float* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}
  D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
  D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}

  // The clamp keeps finite channels within eight bits, so the shifts in the packing conversion
  // cannot spill into a neighbouring channel. 0.5 gives 127.5 + 0.5 = 128.
  static DWORD channel_byte(float c) {
    return c >= 1.0f ? 0xffu : c <= 0.0f ? 0x00u : static_cast<DWORD>(c * 255.0f + 0.5f);
  }
  // (r, g, b, a) = (1, 0.5, 0, 1) packs to 0xFFFF8000. Unpacking a colour and packing it again
  // returns the same value, since the added 0.5 absorbs the small float error.
  operator DWORD() const {
    return (channel_byte(a) << 24) | (channel_byte(r) << 16) | (channel_byte(g) << 8) | channel_byte(b);
  }
  operator float*() { return &r; }
  operator const float*() const { return &r; }
  // These four conversions view this object's own floats without copying, so writes through the
  // non-const ones change the colour.
  operator D3DCOLORVALUE*() { return reinterpret_cast<D3DCOLORVALUE*>(&r); }
  operator const D3DCOLORVALUE*() const { return reinterpret_cast<const D3DCOLORVALUE*>(&r); }
  operator D3DCOLORVALUE&() { return *reinterpret_cast<D3DCOLORVALUE*>(&r); }
  operator const D3DCOLORVALUE&() const { return *reinterpret_cast<const D3DCOLORVALUE*>(&r); }

  // No clamping: 0.75 + 0.75 stays 1.5 and is cut to 255 only on conversion to DWORD. Alpha is
  // added as well.
  D3DXCOLOR& operator+=(const D3DXCOLOR& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
  D3DXCOLOR& operator-=(const D3DXCOLOR& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
  D3DXCOLOR& operator*=(float f) { r *= f; g *= f; b *= f; a *= f; return *this; }
  D3DXCOLOR& operator/=(float f) { const float i = 1.0f / f; return *this *= i; }

  D3DXCOLOR operator+() const { return *this; }
  // Flips the sign of every channel, alpha included. For the photographic negative, 1 - c, use
  // D3DXColorNegative.
  D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
  D3DXCOLOR operator+(const D3DXCOLOR& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
  D3DXCOLOR operator-(const D3DXCOLOR& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
  D3DXCOLOR operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  D3DXCOLOR operator/(float f) const { const float i = 1.0f / f; return {r * i, g * i, b * i, a * i}; }
  friend D3DXCOLOR operator*(float f, const D3DXCOLOR& c) { return c * f; }

  // Compares the floats exactly, so two colours that pack to the same DWORD can still be unequal.
  bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

// 2-D vectors.
float D3DXVec2Length(const D3DXVECTOR2* v);
// Leaves out the square root, (3, 4) gives 25, which is enough for comparing lengths against a
// squared limit.
float D3DXVec2LengthSq(const D3DXVECTOR2* v);
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// The z of the 3-D cross product: positive when b is counter-clockwise of a.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b);
D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// Works per component, so the result need not be either input: (1, 5) and (3, 2) give (1, 2).
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b);
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s);
// a + s * (b - a): s = 0 gives a and s = 1 gives b; values outside that range extrapolate.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s);
// A zero vector normalises to zero.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v);
// A cubic from v1 at s = 0 to v2 at s = 1, leaving and arriving with the tangents t1 and t2.
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* t1, const D3DXVECTOR2* v2,
                             const D3DXVECTOR2* t2, float s);
// The curve runs from v1 to v2 only; v0 and v3 just shape the tangents at its ends, so joining
// segments needs a neighbour on either side.
D3DXVECTOR2* D3DXVec2CatmullRom(D3DXVECTOR2* out, const D3DXVECTOR2* v0, const D3DXVECTOR2* v1, const D3DXVECTOR2* v2,
                                const D3DXVECTOR2* v3, float s);
// v1 + f * (v2 - v1) + g * (v3 - v1): f = g = 0 gives v1, f = 1 with g = 0 gives v2. The point
// lies inside the triangle when f and g are not negative and f + g is at most 1.
D3DXVECTOR2* D3DXVec2BaryCentric(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* v2, const D3DXVECTOR2* v3,
                                 float f, float g);
// Treats v as (x, y, 0, 1) and returns all four components, with no divide by w.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
// Like D3DXVec2Transform, then divided by the resulting w to give a point again.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
// Treats v as (x, y, 0, 0), so the translation row has no effect.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);

// 3-D vectors.
float D3DXVec3Length(const D3DXVECTOR3* v);
float D3DXVec3LengthSq(const D3DXVECTOR3* v);
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// (1, 0, 0) and (0, 1, 0) give (0, 0, 1); swapping the operands negates the result. Parallel
// inputs give zero.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s);
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s);
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1, const D3DXVECTOR3* v2,
                             const D3DXVECTOR3* t2, float s);
// As in two dimensions, the segment lies between v1 and v2.
D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* v0, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                                const D3DXVECTOR3* v3, float s);
D3DXVECTOR3* D3DXVec3BaryCentric(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3,
                                 float f, float g);
// (x, y, z, 1) * m.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (x, y, z, 1) * m divided by its w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (x, y, z, 0) * m: directions, no translation.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// Strides are in bytes from the start of one vector to the next, so positions can be read straight
// out of vertex records: 32 for a 32-byte vertex, sizeof(D3DXVECTOR3) for a packed array. n counts
// vectors.
D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT out_stride, const D3DXVECTOR3* v, UINT v_stride,
                                         const D3DXMATRIX* m, UINT n);
// Same stride rules. Surface normals under uneven scaling need the inverse transpose of the matrix
// to stay perpendicular, and may need normalising afterwards.
D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* out, UINT out_stride, const D3DXVECTOR3* v, UINT v_stride,
                                          const D3DXMATRIX* m, UINT n);
#if __has_include("port/d3d9types.h")
// Object space to the viewport and back; any of the three matrices may be null.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world);
// Undoes D3DXVec3Project: v holds pixel x and y plus a depth. With a viewport depth range of 0 to
// 1, unprojecting one pixel at z = 0 and z = 1 gives two points of a picking ray.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world);
#endif

// 4-D vectors.
float D3DXVec4Length(const D3DXVECTOR4* v);
float D3DXVec4LengthSq(const D3DXVECTOR4* v);
// Includes the product of the w components; for homogeneous points use the 3-D version to leave w
// out.
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b);
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b);
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b);
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b);
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b);
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s);
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s);
// The length counts w, so this is not the way to bring a point back to w = 1.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v);
// The 4-D vector orthogonal to all three.
D3DXVECTOR4* D3DXVec4Cross(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2, const D3DXVECTOR4* v3);
D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* t1, const D3DXVECTOR4* v2,
                             const D3DXVECTOR4* t2, float s);
D3DXVECTOR4* D3DXVec4CatmullRom(D3DXVECTOR4* out, const D3DXVECTOR4* v0, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2,
                                const D3DXVECTOR4* v3, float s);
D3DXVECTOR4* D3DXVec4BaryCentric(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* v2, const D3DXVECTOR4* v3,
                                 float f, float g);
// Uses the vector's own w, so translation applies in proportion to it; the result is not divided
// by w.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);

// Matrices.
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m);
// Zero means the matrix has no inverse; a negative value means it mirrors, which reverses triangle
// winding.
float D3DXMatrixDeterminant(const D3DXMATRIX* m);
// The transpose of m1 * m2 in one call, handy for shader constants that expect a matrix by
// columns.
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);
// For a pure rotation the transpose is also the inverse, which is cheaper than D3DXMatrixInverse.
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m);
// Null (and out untouched) when m is singular; determinant may be null.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
// Puts the offsets in _41, _42 and _43, where a row vector with w = 1 picks them up.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
// Rotations by an angle in radians, clockwise when looking along the axis
// towards the origin (the left-handed sense).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
// A quarter turn takes +z to +x; about x it takes +y to +z, and about z it takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle);
// Expects a unit quaternion; other lengths do not give a pure rotation.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
// Any pointer argument may be null (no such step).
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* out, const D3DXVECTOR3* scaling_center,
                                     const D3DXQUATERNION* scaling_rotation, const D3DXVECTOR3* scaling,
                                     const D3DXVECTOR3* rotation_center, const D3DXQUATERNION* rotation,
                                     const D3DXVECTOR3* translation);
// The planar counterpart of D3DXMatrixTransformation: both rotations are plain angles in radians,
// turning in the xy plane.
D3DXMATRIX* D3DXMatrixTransformation2D(D3DXMATRIX* out, const D3DXVECTOR2* scaling_center, float scaling_rotation,
                                       const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotation_center, float rotation,
                                       const D3DXVECTOR2* translation);
// One scale factor serves all three axes, so angles keep their size. Scaling comes first, then the
// rotation about its centre, then the translation.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling, const D3DXVECTOR3* rotation_center,
                                           const D3DXQUATERNION* rotation, const D3DXVECTOR3* translation);
D3DXMATRIX* D3DXMatrixAffineTransformation2D(D3DXMATRIX* out, float scaling, const D3DXVECTOR2* rotation_center,
                                             float rotation, const D3DXVECTOR2* translation);
// Builds a view matrix: eye goes to the origin and the direction to at becomes +z. up need not be
// perpendicular to it, but must not be parallel, or no sideways axis can be derived.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// The same view with the direction to at along -z; pair it with a right-handed projection.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// w and h measure the view volume at the near plane, so changing zn alone also changes the field
// of view.
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf);
// fovy is the full vertical angle in radians and aspect is width over height. At 90 degrees and
// aspect 2 the y scale is cot(45 degrees) = 1 and the x scale 0.5. zn must not be 0 and must
// differ from zf.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
// zn and zf remain positive distances although the view looks along -z.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
// The four edges are taken at the near plane; l = -w / 2, r = w / 2, b = -h / 2, t = h / 2 gives
// the same as D3DXMatrixPerspectiveLH.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf);
// Leaves w at 1, so size does not shrink with distance, and depth is linear: zn = 1, zf = 11 and z
// = 6 give 0.5.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf);
// Passing l = 0, r = width, b = height, t = 0 puts the origin at the top left with y running down,
// as in pixel coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf);
// A reflection reverses triangle winding, so culling has to be switched over for mirrored
// geometry.
D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane);
// light.w picks the kind of light: 0 for a direction, 1 for a position. The matrix flattens
// geometry onto the plane and therefore has no inverse.
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* out, const D3DXVECTOR4* light, const D3DXPLANE* plane);
// Scaling, rotation and translation of an affine matrix (scale * rotation *
// translation). Fails with D3DERR_INVALIDCALL when a scale is zero.
HRESULT D3DXMatrixDecompose(D3DXVECTOR3* out_scale, D3DXQUATERNION* out_rotation, D3DXVECTOR3* out_translation,
                            const D3DXMATRIX* m);

// Quaternions (x, y, z vector part, w scalar part).
float D3DXQuaternionLength(const D3DXQUATERNION* q);
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q);
// For unit quaternions the sign tells whether they lie in the same half of the sphere; when it is
// negative, the shorter arc goes to the negated one.
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b);
D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out);
BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* q);
// Negates x, y and z and keeps w. For a unit quaternion that is the inverse rotation.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q);
// The angle comes from 2 * acos(w), so q should have unit length: w = 1 gives 0 and w = 0 gives
// half a turn.
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle);
// Expects a pure rotation; a matrix that also scales should go through D3DXMatrixDecompose.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m);
// Stores the sine and cosine of half the angle: half a turn about y is (0, 1, 0, 0).
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle);
// Argument order is not the order of application; it composes as D3DXMatrixRotationYawPitchRoll
// does, roll first.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll);
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q);
// The conjugate divided by the squared length, so it also holds for quaternions that are not of
// unit length.
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q);
// For a unit quaternion the result is the axis times half the angle, with w = 0; D3DXQuaternionExp
// turns such a value back.
D3DXQUATERNION* D3DXQuaternionLn(D3DXQUATERNION* out, const D3DXQUATERNION* q);
D3DXQUATERNION* D3DXQuaternionExp(D3DXQUATERNION* out, const D3DXQUATERNION* q);
// Along the shorter arc.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t);
// The curve runs from q1 at t = 0 to c at t = 1; a and b are inner control points and are not
// passed through.
D3DXQUATERNION* D3DXQuaternionSquad(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, const D3DXQUATERNION* c, float t);
// Prepares the segment from q1 to q2, with q0 and q3 as the neighbouring keys. The three outputs
// go into D3DXQuaternionSquad as a, b and c, together with q1.
void D3DXQuaternionSquadSetup(D3DXQUATERNION* out_a, D3DXQUATERNION* out_b, D3DXQUATERNION* out_c,
                              const D3DXQUATERNION* q0, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                              const D3DXQUATERNION* q3);
D3DXQUATERNION* D3DXQuaternionBaryCentric(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                                          const D3DXQUATERNION* q3, float f, float g);

// Planes.
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v);
// Takes w as 1, so d counts: the signed distance of a point when the normal has unit length.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);
// Takes w as 0 and leaves d out: for directions, not for points.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v);
D3DXPLANE* D3DXPlaneScale(D3DXPLANE* out, const D3DXPLANE* p, float s);
// Divides d by the length of the normal too, so the plane stays in place: (0, 2, 0, -4) becomes
// (0, 1, 0, -2).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
// d is minus the dot product of point and normal: point (0, 2, 0) with normal (0, 1, 0) gives d =
// -2.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal);
// The normal is the cross product of v2 - v1 and v3 - v1, so the order of the points decides which
// way it faces. Points on one line define no plane.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2, const D3DXVECTOR3* v3);
// Null when the line is parallel to the plane.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
// m is the inverse transpose of the matrix that moves the geometry.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m);

// Colours.
D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c);
D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b);
D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b);
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s);
// Multiplies channel by channel, as when a light colour tints a surface colour.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b);
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s);
// Blends between the colour's grey value and the colour: s = 0 gives grey, 1 leaves it unchanged,
// and more than 1 strengthens it.
D3DXCOLOR* D3DXColorAdjustSaturation(D3DXCOLOR* out, const D3DXCOLOR* c, float s);
// Works the same way around middle grey: s = 0 gives 0.5 in the colour channels and s = 1 changes
// nothing.
D3DXCOLOR* D3DXColorAdjustContrast(D3DXCOLOR* out, const D3DXCOLOR* c, float s);
