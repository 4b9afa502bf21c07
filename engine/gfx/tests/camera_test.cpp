// Cameras: the matrices of free and look-at cameras against the documented
// D3DX formulas written out here, the record's helpers, and the mouse drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/cameras/camera_drag.h"
#include "engine/gfx/cameras/free_camera.h"
#include "engine/gfx/cameras/look_at_camera.h"

namespace {

using krel::camera_matrices;

constexpr float pi = 3.14159265358979f;

// Compares all sixteen elements with an absolute tolerance, so large elements get no extra room;
// callers pass a wider eps where the values need it. An eps of 0 asks for equal values, and a NaN
// fails with any eps.
void expect_matrix_near(const D3DXMATRIX& a, const D3DXMATRIX& b, const std::string& what, float eps = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << what << " [" << r << "][" << c << "]";
}

D3DXMATRIX identity() { return D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

// Left-handed perspective: y scale cot(fov / 2), x scale y / aspect, depth
// mapped to 0..1 with w = view z.
D3DXMATRIX perspective_formula(float fov, float aspect, float zn, float zf) {
  // For a fov of pi / 2 and an aspect of 4 / 3, ys is 1 / tan(pi / 4) = 1 and xs is 0.75.
  const float ys = 1.0f / std::tan(fov / 2), xs = ys / aspect;
  // Depth is (z - zn) * zf / (zf - zn), then divided by w = z: 0 at z = zn and 1 at z = zf.
  return D3DXMATRIX(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
}

// The vector must not be zero: its length is the divisor, and 0 / 0 would put NaN in each
// component.
D3DXVECTOR3 unit(D3DXVECTOR3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return D3DXVECTOR3(v.x / l, v.y / l, v.z / l);
}
// The order of the arguments sets the sign: (0, 1, 0) by (0, 0, 1) gives (1, 0, 0), and swapped it
// gives (-1, 0, 0).
D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Left-handed look-at: z toward the target, x = up x z, y = z x x, the
// eye moved to the origin.
D3DXMATRIX look_at_formula(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  // y needs no unit() because z and x are already perpendicular unit vectors. up must not be
  // parallel to the view direction, or the cross product is zero and x has no direction.
  const D3DXVECTOR3 z = unit(at - eye), x = unit(cross(up, z)), y = cross(z, x);
  // The last row moves the eye to the origin. For an eye at (0, 0, -1) looking at the origin,
  // -dot(z, eye) is 1, so the target lies at view z = 1.
  return D3DXMATRIX(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, eye), -dot(y, eye), -dot(z, eye), 1);
}

// Treats the point as a row vector with w = 1 and does not divide by the resulting w, so it suits
// view matrices but not projections.
D3DXVECTOR3 transform_point(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
  return D3DXVECTOR3(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                     p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}

// Checks that the four matrices agree with one another, not that the view itself is right; callers
// compare the view or its axes separately. Vectors are rows, so the view stands left of the
// projection.
void expect_record_consistent(const camera_matrices& m, const std::string& what) {
  D3DXMATRIX product, vp;
  D3DXMatrixMultiply(&product, &m.view, &m.inverse_view);
  expect_matrix_near(product, identity(), what + ": view x inverse_view", 1e-4f);
  D3DXMatrixMultiply(&vp, &m.view, &m.projection);
  expect_matrix_near(m.view_projection, vp, what + ": view_projection");
}

D3DXQUATERNION axis_angle(D3DXVECTOR3 axis, float angle) {
  axis = unit(axis);
  // A quaternion holds half the angle: a quarter turn about y gives sin(pi / 4) = 0.7071 in both y
  // and w, with x and z zero.
  const float s = std::sin(angle / 2);
  return D3DXQUATERNION(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

}  // namespace

TEST(free_camera_test, init_gives_identity_view_and_the_quarter_turn_projection) {
  krel::free_camera cam;
  // Set before init on purpose: the identity view expected below is possible only if init puts the
  // position back to the origin.
  cam.position = D3DXVECTOR3(5, 6, 7);
  cam.init(0.1f, 1000);
  camera_matrices m;
  cam.matrices(m);
  expect_matrix_near(m.view, identity(), "view");
  expect_matrix_near(m.inverse_view, identity(), "inverse_view");
  // init receives only the depth range here, so the pi / 2 field of view and the 4 / 3 aspect are
  // the values it fills in itself.
  expect_matrix_near(m.projection, perspective_formula(pi / 2, 4.0f / 3.0f, 0.1f, 1000), "projection", 1e-4f);
  expect_matrix_near(m.view_projection, m.projection, "view_projection", 1e-4f);
}

TEST(free_camera_test, its_frame_is_the_turned_axes_at_its_position) {
  struct row {
    const char* what;
    D3DXVECTOR3 position;
    D3DXQUATERNION orientation;
    D3DXVECTOR3 forward;  // expected world direction of view +z
    D3DXVECTOR3 up;
  };
  // The orientation turns the axes the way rotate_by_quaternion does:
  // v times the transposed rotation of the quaternion.
  const row rows[] = {
      {"unturned, backed off", {0, 0, -10}, {0, 0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
      {"quarter turn about y", {1, 2, 3}, axis_angle({0, 1, 0}, pi / 2), {-1, 0, 0}, {0, 1, 0}},
      {"quarter turn about x", {0, 5, 0}, axis_angle({1, 0, 0}, pi / 2), {0, 1, 0}, {0, 0, -1}},
      {"half turn about z", {-4, 0, 2}, axis_angle({0, 0, 1}, pi), {0, 0, 1}, {0, -1, 0}},
  };
  for (const row& r : rows) {
    krel::free_camera cam;
    cam.init(1, 500);
    // Position and orientation follow init, which would otherwise replace them.
    cam.position = r.position;
    cam.orientation = r.orientation;
    camera_matrices m;
    cam.matrices(m);
    expect_record_consistent(m, r.what);
    // With row vectors, the rows of inverse_view are the camera's axes in world space: row 3 is
    // forward, row 2 up and row 4 the position. The transposed turn is why a quarter turn about +y
    // sends forward to -x rather than +x.
    EXPECT_NEAR(m.inverse_view._31, r.forward.x, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._32, r.forward.y, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._33, r.forward.z, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._21, r.up.x, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._22, r.up.y, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._23, r.up.z, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._41, r.position.x, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._42, r.position.y, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._43, r.position.z, 1e-5f) << r.what;
    // A point three units ahead lands on the view's +z axis.
    const D3DXVECTOR3 ahead = transform_point(r.position + 3.0f * r.forward, m.view);
    EXPECT_NEAR(ahead.x, 0, 1e-4f) << r.what;
    EXPECT_NEAR(ahead.y, 0, 1e-4f) << r.what;
    // In the unturned row the camera is at z = -10 and the point at z = -7, which gives a view z
    // of 3.
    EXPECT_NEAR(ahead.z, 3, 1e-4f) << r.what;
    // Up in the world is up on the screen.
    const D3DXVECTOR3 above = transform_point(r.position + r.up, m.view);
    // The camera's position maps to the view origin, so a point one unit along its up axis has y =
    // 1.
    EXPECT_NEAR(above.y, 1, 1e-4f) << r.what;
  }
}

TEST(look_at_camera_test, matrices_follow_the_look_at_and_perspective_formulas) {
  struct row {
    const char* what;
    D3DXVECTOR3 eye, target;
    float roll, fov, aspect, zn, zf;
  };
  const row rows[] = {
      {"after init", {0, 0, -1}, {0, 0, 0}, 0, pi / 2, 4.0f / 3.0f, 0.2f, 200},
      {"GUI camera", {0, 8, -20}, {0, 0, 0}, 0, pi / 2, 4.0f / 3.0f, 0.2f, 200},
      {"rolled a quarter", {3, 4, -5}, {1, 0, 2}, pi / 2, 0.8f, 16.0f / 9.0f, 1, 1000},
      {"from behind, rolled", {-2, 10, 30}, {0, 1, 0}, 0.3f, 1.2f, 1.25f, 0.5f, 300},
  };
  for (const row& r : rows) {
    krel::look_at_camera cam;
    // init takes the depth range first, then aspect and fov, while the rows list fov and aspect
    // first.
    cam.init(r.zn, r.zf, r.aspect, r.fov);
    // The first row leaves the camera untouched, so its eye, target and roll state the defaults
    // that init must set.
    if (std::string(r.what) != "after init") {
      cam.eye = r.eye;
      cam.target = r.target;
      cam.roll = r.roll;
    }
    camera_matrices m;
    cam.matrices(m);
    // Roll tilts the up vector within the world's xy plane: 0 gives (0, 1, 0) and pi / 2 gives (1,
    // 0, 0).
    const D3DXVECTOR3 up(std::sin(r.roll), std::cos(r.roll), 0);
    expect_matrix_near(m.view, look_at_formula(r.eye, r.target, up), std::string(r.what) + ": view", 1e-4f);
    expect_matrix_near(m.projection, perspective_formula(r.fov, r.aspect, r.zn, r.zf),
                       std::string(r.what) + ": projection", 1e-3f);
    expect_record_consistent(m, r.what);
    EXPECT_NEAR(m.inverse_view._41, r.eye.x, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._42, r.eye.y, 1e-5f) << r.what;
    EXPECT_NEAR(m.inverse_view._43, r.eye.z, 1e-5f) << r.what;
    // The last column is compared exactly: an affine inverse has 0 and 1 there, with no rounding
    // error allowed.
    EXPECT_EQ(m.inverse_view._14, 0.0f);
    EXPECT_EQ(m.inverse_view._44, 1.0f);
  }
}

TEST(camera_matrices_test, set_projection_keeps_the_view_and_recomputes_the_product) {
  krel::look_at_camera cam;
  cam.init(1, 100, 4.0f / 3.0f, pi / 2);
  // An eye away from the default gives a view that is not the identity, so a stale or unmultiplied
  // product would show.
  cam.eye = D3DXVECTOR3(2, 3, -4);
  camera_matrices m;
  cam.matrices(m);
  const camera_matrices before = m;
  const D3DXMATRIX other = perspective_formula(0.5f, 2.0f, 3, 30);
  camera_matrices::set_projection(m, other);
  // The zero tolerance asks that the view and its inverse be left as they were, not computed again
  // with slightly different rounding.
  expect_matrix_near(m.view, before.view, "view", 0);
  expect_matrix_near(m.inverse_view, before.inverse_view, "inverse_view", 0);
  expect_matrix_near(m.projection, other, "projection", 0);
  D3DXMATRIX vp;
  D3DXMatrixMultiply(&vp, &m.view, &other);
  expect_matrix_near(m.view_projection, vp, "view_projection");
}

class camera_drag_test : public ::testing::Test {
 protected:
  void SetUp() override {
    cam.init(1, 500);
    cam.position = D3DXVECTOR3(1, 2, -10);
    // The 0.4 yaw turns forward to about (-0.39, 0, 0.92), so a drag along the world axes instead
    // of the camera's own would miss the expected positions.
    cam.orientation = axis_angle({0, 1, 0}, 0.4f);
  }
  D3DXVECTOR3 forward_of(const krel::free_camera& c) {
    camera_matrices m;
    c.matrices(m);
    return D3DXVECTOR3(m.inverse_view._31, m.inverse_view._32, m.inverse_view._33);
  }
  log_capture logs;
  krel::free_camera cam;
  krel::free_camera_drag drag;
};

TEST_F(camera_drag_test, without_a_begin_nothing_moves_but_accept_and_cancel_log) {
  const krel::free_camera before = cam;
  drag.drag(3, 4);
  drag.accept();
  drag.cancel();
  EXPECT_EQ(cam.position, before.position);
  EXPECT_EQ(cam.orientation, before.orientation);
  // With no drag started the logged point is 0,0; the text has no space before the numbers.
  EXPECT_TRUE(logs.has("debug", "Accept drag0,0"));
  EXPECT_TRUE(logs.has("debug", "Cancel drag0,0"));
  EXPECT_FALSE(logs.has("debug", "Drag started"));
}

TEST_F(camera_drag_test, the_first_drag_call_is_the_start_and_leaves_the_camera_as_saved) {
  for (int mode : {0, 1, 2}) {
    const krel::free_camera before = cam;
    drag.begin(&cam, mode);
    // The first call after begin only fixes the start point, so the total motion is zero whatever
    // the coordinates are.
    drag.drag(5, -7);
    EXPECT_EQ(cam.position, before.position) << mode;
    EXPECT_NEAR(cam.orientation.x, before.orientation.x, 1e-6f) << mode;
    EXPECT_NEAR(cam.orientation.y, before.orientation.y, 1e-6f) << mode;
    EXPECT_NEAR(cam.orientation.w, before.orientation.w, 1e-6f) << mode;
    drag.accept();
  }
  EXPECT_TRUE(logs.has("debug", "Begin drag (2)"));
  EXPECT_TRUE(logs.has("debug", "Drag started 5,-7"));
  // The numbers are the start point of the drag.
  EXPECT_TRUE(logs.has("debug", "Accept drag5,-7"));
}

TEST_F(camera_drag_test, dolly_and_pan_move_along_the_saved_axes_by_the_total_motion) {
  const D3DXVECTOR3 start = cam.position;
  const D3DXVECTOR3 forward = forward_of(cam);
  drag.begin(&cam, 2);
  drag.drag(10, 10);
  drag.drag(30, -12);   // an intermediate position does not count
  drag.drag(9.5f, 9.5f);  // dx + dy = -1: one unit backward
  // Each call works from the saved position. If the calls added up, the (30, -12) step would
  // contribute 20 - 22 = -2 and the camera would end 3 units back instead of 1.
  EXPECT_NEAR(cam.position.x, start.x - forward.x, 1e-4f);
  EXPECT_NEAR(cam.position.y, start.y - forward.y, 1e-4f);
  EXPECT_NEAR(cam.position.z, start.z - forward.z, 1e-4f);
  drag.accept();

  // Pan: x moves the camera to its left (-dx along right), y upward.
  camera_matrices m;
  // The axes are read again after the dolly was accepted, since the pan starts from the moved
  // camera.
  cam.matrices(m);
  const D3DXVECTOR3 right(m.inverse_view._11, m.inverse_view._12, m.inverse_view._13);
  const D3DXVECTOR3 up(m.inverse_view._21, m.inverse_view._22, m.inverse_view._23);
  const D3DXVECTOR3 panned_from = cam.position;
  drag.begin(&cam, 1);
  drag.drag(0, 0);
  drag.drag(2, 3);
  const D3DXVECTOR3 expected = panned_from - 2.0f * right + 3.0f * up;
  EXPECT_NEAR(cam.position.x, expected.x, 1e-4f);
  EXPECT_NEAR(cam.position.y, expected.y, 1e-4f);
  EXPECT_NEAR(cam.position.z, expected.z, 1e-4f);
}

TEST_F(camera_drag_test, turning_yaws_about_world_up_and_cancel_restores_the_camera) {
  cam.orientation = D3DXQUATERNION(0, 0, 0, 1);
  const krel::free_camera before = cam;
  drag.begin(&cam, 0);
  drag.drag(0, 0);
  // Motion counts as radians here: pi / 2 along x is a quarter turn, which carries forward from +z
  // to -x.
  drag.drag(pi / 2, 0);
  const D3DXVECTOR3 f = forward_of(cam);
  EXPECT_NEAR(f.x, -1, 1e-5f);
  EXPECT_NEAR(f.y, 0, 1e-5f);
  EXPECT_NEAR(f.z, 0, 1e-5f);
  EXPECT_EQ(cam.position, before.position);
  // Pitch after the yaw turns about the turned right axis: forward leaves
  // the ground plane and stays a unit vector, the right axis stays level.
  drag.drag(pi / 2, 0.5f);
  camera_matrices m;
  cam.matrices(m);
  EXPECT_NEAR(m.inverse_view._12, 0, 1e-5f);
  // A pitch of 0.5 gives forward a height of sin(0.5), about 0.48, so 0.4 leaves a margin. fabs
  // leaves the direction of the pitch open.
  EXPECT_GT(std::fabs(m.inverse_view._32), 0.4f);
  drag.cancel();
  // Exact equality: cancel must put back the saved orientation, as turning back by the same angles
  // would leave rounding errors.
  EXPECT_EQ(cam.orientation, before.orientation);
  EXPECT_TRUE(logs.has("debug", "Cancel drag0,0"));
  // The camera is let go: later drags do nothing.
  drag.drag(1, 1);
  EXPECT_EQ(cam.orientation, before.orientation);
}

TEST_F(camera_drag_test, an_unknown_mode_changes_nothing) {
  const krel::free_camera before = cam;
  drag.begin(&cam, 3);
  drag.drag(0, 0);
  // The second call matters: the first one sets the start and would move nothing in a known mode
  // either.
  drag.drag(4, 4);
  EXPECT_EQ(cam.position, before.position);
  EXPECT_EQ(cam.orientation, before.orientation);
}
