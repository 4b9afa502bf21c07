/*
 * Exercises small shared helpers: wide-text exceptions, the COM reference holder, the abstract
 * base class, the random float and the vector and matrix wrappers. The holder is checked against a
 * stub that only counts references. The random tests set the seed of the port generator, whose
 * state is global, so they put it back to 1 at the end. The maths tests mostly pin down
 * conventions, such as argument order, rotation direction and the order in which transforms
 * combine, using small vectors worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/abstract_base.h"
#include "engine/core/com_holder.h"
#include "engine/core/errors.h"
#include "engine/core/math_wrappers.h"
#include "engine/core/random.h"
#include "port/crt.h"
#include "port/win32.h"

namespace {

TEST(shared_errors, messages_are_narrowed) {
  try {
    krel::throw_runtime_error(std::wstring(L"bad ") + wchar_t(0xE9));
    FAIL();
  } catch (const std::runtime_error& e) {
    // The unit 0xE9 becomes the single byte E9, not the two bytes it would take in UTF-8.
    EXPECT_EQ(std::string(e.what()), "bad \xE9");
  }
  EXPECT_THROW(krel::throw_logic_error(L"no active profile"), std::logic_error);
}

// Starts with one reference, as a newly created COM object does. Release never deletes, so the
// object can live on the stack and its count can still be read at zero.
struct counted : IUnknown {
  int refs = 1;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
};

TEST(com_holder, releases_once_per_reference) {
  counted object;
  {
    // The constructor adopts the existing reference without AddRef, so the count stays at 1.
    krel::com_holder<counted> a(&object);
    EXPECT_EQ(object.refs, 1);
    {
      krel::com_holder<counted> b = a;  // copy takes its own reference
      EXPECT_EQ(object.refs, 2);
      // A move hands the reference over: the count is unchanged and the source is left empty, so
      // its destructor releases nothing.
      krel::com_holder<counted> c = std::move(b);
      EXPECT_EQ(object.refs, 2);
      EXPECT_FALSE(b);
    }
    EXPECT_EQ(object.refs, 1);
    // Self-assignment must not drop the last reference before taking it again.
    a = a;
    EXPECT_EQ(object.refs, 1);
  }
  EXPECT_EQ(object.refs, 0);

  counted other;
  krel::com_holder<counted> h(&other);
  counted** slot = h.out();  // releases before a creation call fills it
  EXPECT_EQ(other.refs, 0);
  EXPECT_EQ(*slot, nullptr);
  krel::com_holder<counted> empty;  // nothing to release
  counted* raw = nullptr;
  krel::com_release(raw);
}

// Keeps a reference to the caller's flag, which must outlive the object because the destructor
// writes to it.
struct item : krel::abstract_base {
  explicit item(bool& gone) : gone_(gone) {}
  ~item() override { gone_ = true; }
  bool& gone_;
};

TEST(abstract_base, deletes_through_the_base) {
  bool gone = false;
  krel::abstract_base* p = new item(gone);
  delete p;
  EXPECT_TRUE(gone);
}

// A seed whose first draw is the given value, found with the generator's
// own recurrence.
unsigned seed_for_first(int value) {
  for (std::uint32_t s = 0; s < (1u << 24); ++s)
    if (static_cast<int>(((s * 214013u + 2531011u) >> 16) & 0x7FFF) == value) return s;
  // Seed 0 draws 38 first (2531011 >> 16), so for the values asked for below this fallback makes
  // the check fail visibly.
  return 0;
}

TEST(random_float, uses_the_layer_generator_and_its_range) {
  port::srand(1);
  // The result is the draw scaled by range / 32767, so a range of 32767 returns the raw draw.
  EXPECT_EQ(krel::random_float(32767.0f), 41.0f);  // the first draw of the unseeded generator
  EXPECT_EQ(krel::random_float(32767.0f), 18467.0f);

  // The largest draw reaches the range itself, so the upper bound is included; code that turns the
  // result into an index must allow for that.
  port::srand(seed_for_first(32767));
  EXPECT_EQ(krel::random_float(1.0f), 1.0f);
  port::srand(seed_for_first(0));
  EXPECT_EQ(krel::random_float(1.0f), 0.0f);
  port::srand(seed_for_first(16384));
  EXPECT_NEAR(krel::random_float(2.0f), 2.0f * 16384 / 32767, 1e-6);
  port::srand(1);
}

void expect_vec(const D3DXVECTOR3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(math_wrappers, reflect_and_normalize) {
  D3DXVECTOR2 out;
  // The vector's dot product with the normal is -1, so v - 2 * (-1) * n turns (1, -1) into (1, 1).
  krel::reflect2(out, D3DXVECTOR2(1, -1), D3DXVECTOR2(0, 1));
  EXPECT_EQ(out, D3DXVECTOR2(1, 1));
  krel::normalize2(out, D3DXVECTOR2(3, -4));
  EXPECT_NEAR(out.x, 0.6f, 1e-6f);
  EXPECT_NEAR(out.y, -0.8f, 1e-6f);
  // A zero vector has no direction and comes out as NaN, so callers must test the length first if
  // it can be zero.
  krel::normalize2(out, D3DXVECTOR2(0, 0));
  EXPECT_TRUE(std::isnan(out.x));

  D3DXVECTOR3 v;
  expect_vec(krel::lerp3(v, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 4, 6), 0.25f), 0.5f, 1, 1.5f);
  expect_vec(krel::cross3(v, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)), 1, 0, 0);
}

// D3DX multiplies row vectors by the matrix. Transposing a rotation inverts it, so this helper
// turns the opposite way to the D3DX matrix built from the same quaternion.
TEST(math_wrappers, rotate_by_quaternion_uses_the_transposed_rotation) {
  D3DXQUATERNION q;
  const D3DXVECTOR3 axis(1, 2, -0.5f), v(0.3f, -1, 2);
  D3DXQuaternionRotationAxis(&q, &axis, 1.2f);
  D3DXMATRIX r, rt;
  D3DXMatrixRotationQuaternion(&r, &q);
  D3DXMatrixTranspose(&rt, &r);
  D3DXVECTOR3 expected, out;
  D3DXVec3TransformNormal(&expected, &v, &rt);
  krel::rotate_by_quaternion(q, v, out);
  expect_vec(out, expected.x, expected.y, expected.z);

  // Golden: a quarter turn about z takes x to -y this way.
  const D3DXVECTOR3 z(0, 0, 1);
  D3DXQuaternionRotationAxis(&q, &z, D3DX_PI / 2);
  expect_vec(krel::rotate_by_quaternion(q, D3DXVECTOR3(1, 0, 0), out), 0, -1, 0);

  krel::oriented_frame f;
  // The centre comes first and the half extents last. The axes are the unit vectors turned by the
  // same inverse rotation, so x becomes -y and y becomes x.
  krel::frame_from_rotation(D3DXVECTOR3(1, 2, 3), f, q, D3DXVECTOR3(4, 5, 6));
  expect_vec(f.centre, 1, 2, 3);
  expect_vec(f.half_extents, 4, 5, 6);
  expect_vec(f.axis_x, 0, -1, 0);
  expect_vec(f.axis_y, 1, 0, 0);
  expect_vec(f.axis_z, 0, 0, 1);
}

TEST(math_wrappers, matrix_builders_and_their_order) {
  D3DXMATRIX m;
  krel::axes_matrix(m, D3DXVECTOR3(7, 8, 9), D3DXVECTOR3(4, 5, 6), D3DXVECTOR3(1, 2, 3));  // z first
  EXPECT_EQ(m, D3DXMATRIX(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1));

  const D3DXVECTOR3 z(0, 0, 1);
  D3DXQUATERNION quarter;
  D3DXQuaternionRotationAxis(&quarter, &z, D3DX_PI / 2);
  D3DXVECTOR3 p;
  // Rotation first, then the translation.
  krel::rotation_translation_matrix(m, D3DXVECTOR3(10, 0, 0), quarter);
  const D3DXVECTOR3 x(1, 0, 0);
  // The turn takes (1, 0, 0) to (0, 1, 0), and the offset then gives (10, 1, 0). Translating first
  // would give (0, 11, 0).
  expect_vec(*D3DXVec3TransformCoord(&p, &x, &m), 10, 1, 0);
  // Rotation, scaling, translation.
  krel::transform_matrix({quarter, D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(1, 3, 1)}, m);
  // The turn gives (0, 1, 0), the scale triples y, and the offset adds 5 to z. Scaling before the
  // turn would leave y at 1, since only the y axis is stretched.
  expect_vec(*D3DXVec3TransformCoord(&p, &x, &m), 0, 3, 5);

  krel::matrix_identity(m);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
  krel::matrix_scaling(m, D3DXVECTOR3(2, 3, 4));
  EXPECT_EQ(m._33, 4.0f);
  krel::scaling_matrix(m, 5, 6, 7);
  EXPECT_EQ(m._22, 6.0f);
  krel::translation_matrix(m, D3DXVECTOR3(1, 2, 3));
  // Translation sits in the fourth row, as row vectors require: _41 is x and _43 is z.
  EXPECT_EQ(m._43, 3.0f);
  krel::translation_matrix_xyz(m, 4, 5, 6);
  EXPECT_EQ(m._41, 4.0f);
}

}  // namespace
