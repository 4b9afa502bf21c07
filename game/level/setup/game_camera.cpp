/*
 * Reads the play camera from a config section and turns it into view and projection matrices.
 * Angles are degrees in the file and radians in game_camera. Reading leaves t at 0, and
 * game_camera_matrices uses whatever t holds without clamping, so values outside 0 to 1 carry eye
 * and target past the ends of their lines.
 */
#include "game/level/setup/game_camera.h"

#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"

namespace krel {

namespace {

constexpr float degrees_to_radians = 0.017453292f;

D3DXVECTOR3 lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) { return a + (b - a) * t; }

// Dividing by a length near zero would give huge or NaN components, so such vectors take the
// fallback direction.
D3DXVECTOR3 unit_or(const D3DXVECTOR3& v, const D3DXVECTOR3& fallback) {
  const float length = D3DXVec3Length(&v);
  return length > 1e-6f ? v / length : fallback;
}

}  // namespace

game_camera read_game_camera(const props::props_composite& root, float aspect, bool fixed) {
  game_camera c;
  // Set before the section lookup so that the default camera also gets the caller's aspect.
  c.aspect = aspect;
  const props::props_composite* section = props::props_find_path(root, fixed ? L"fixed_camera" : L"game_camera");
  if (!section) return c;
  props::props_reader r(*section);
  float fov_degrees = 70.0f;
  const float zdist_default[2] = {0.5f, 500.0f};
  float zdist[2];
  const float eye_default[3] = {0.0f, 10.0f, -10.0f};
  const float target_default[3] = {0.0f, 0.0f, 0.0f};
  const float yaw_default[2] = {0.0f, 0.0f};
  float yaw[2];
  r.read_float(L"fov", fov_degrees, 70.0f)
      .read_vec2(L"zdist", zdist, zdist_default)
      .read_vec3(L"c0", &c.c0.x, eye_default)
      .read_vec3(L"c1", &c.c1.x, eye_default)
      .read_vec3(L"t0", &c.t0.x, target_default)
      .read_vec3(L"t1", &c.t1.x, target_default)
      .read_vec2(L"yaw", yaw, yaw_default);  // read for the report; it turns nothing
  c.fov = fov_degrees * degrees_to_radians;
  c.znear = zdist[0];
  c.zfar = zdist[1];
  return c;
}

game_camera load_camera(float aspect, bool fixed, const std::wstring& config_folder) {
  if (props::props_holder file = props::load_stream(config_folder + L"camera_config.sp"))
    return read_game_camera(*file, aspect, fixed);
  game_camera c;
  c.aspect = aspect;
  return c;
}

void game_camera_matrices(const game_camera& camera, camera_matrices& out) {
  const D3DXVECTOR3 eye = lerp(camera.c0, camera.c1, camera.t);
  const D3DXVECTOR3 target = lerp(camera.t0, camera.t1, camera.t);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  const D3DXVECTOR3 forward = unit_or(target - eye, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
  D3DXVECTOR3 side;
  // Up cross forward gives right in this left-handed frame: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
  // Looking straight up or down makes the product zero, so right falls back to +x; looking
  // straight down then gives a true up of +z.
  D3DXVec3Cross(&side, &up, &forward);
  const D3DXVECTOR3 right = unit_or(side, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
  D3DXVECTOR3 true_up;
  D3DXVec3Cross(&true_up, &forward, &right);
  // The camera's placement in the world, with its axes and eye as rows; the view is the inverse of
  // it.
  D3DXMATRIX to_world(right.x, right.y, right.z, 0.0f, true_up.x, true_up.y, true_up.z, 0.0f, forward.x, forward.y,
                      forward.z, 0.0f, eye.x, eye.y, eye.z, 1.0f);
  D3DXMATRIX view, projection;
  D3DXMatrixInverse(&view, nullptr, &to_world);
  D3DXMatrixPerspectiveFovLH(&projection, camera.fov, camera.aspect, camera.znear, camera.zfar);
  camera_matrices::set(out, projection, view, to_world);
}

}  // namespace krel
