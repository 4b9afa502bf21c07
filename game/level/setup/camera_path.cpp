/*
 * Turns a config section into timed camera keys, then samples them at a given moment. Reading
 * checks the keys with timeable, and sampling checks again because camera_path is a plain struct
 * that can be filled without the reader. Sampling folds the seconds into one loop, finds the span
 * holding that time and follows a spline between its two keys, with the keys on either side
 * shaping the curve.
 */
#include "game/level/setup/camera_path.h"

#include <cmath>

#include "engine/core/props/props_reader.h"

namespace krel {

namespace {

constexpr float degrees_to_radians = 0.017453292f;

bool number(const props::props_value& v, float& out) {
  if (v.kind() == props::props_kind::float_value || v.kind() == props::props_kind::int_value) return v.as_float(out);
  return false;
}

// The array holds time, eye x y z, target x y z, then roll in degrees. Values past the eighth are
// ignored.
camera_path_key read_key(const props::props_value& v) {
  const props::props_array* a = v.array();
  float f[8];
  if (!a || a->size() < 8) throw camera_path_error();
  for (std::size_t i = 0; i < 8; ++i)
    if (!number((*a)[i], f[i])) throw camera_path_error();
  camera_path_key k;
  k.time = f[0];
  k.eye = D3DXVECTOR3(f[1], f[2], f[3]);
  k.target = D3DXVECTOR3(f[4], f[5], f[6]);
  k.roll = D3DXVECTOR2(f[7] * degrees_to_radians, f[7] * degrees_to_radians);
  return k;
}

// The negated comparison also refuses a NaN time, which a test for <= would let through.
bool timeable(const std::vector<camera_path_key>& keys) {
  if (keys.size() < 2 || keys.front().time != 0.0f) return false;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (!(keys[i].time > keys[i - 1].time)) return false;
  return true;
}

}  // namespace

camera_path read_camera_path(const props::props_composite& root, const std::wstring& name) {
  const props::props_value* section_value = root.find_value(name);
  const props::props_composite* section = section_value ? section_value->composite() : nullptr;
  if (!section) throw camera_path_error();
  camera_path out;
  float fov_degrees = 20.0f;
  props::props_reader r(*section);
  r.read_float(L"fov", fov_degrees, 20.0f).read_float(L"znear", out.znear, 1.0f).read_float(L"zfar", out.zfar, 200.0f);
  out.fov = fov_degrees * degrees_to_radians;
  const props::props_value* path = section->find_value(L"path");
  if (!path || !path->array()) throw camera_path_error();
  for (const props::props_value& v : *path->array()) out.keys.push_back(read_key(v));
  // Each span divides by its length, and the loop by the last key's time.
  if (!timeable(out.keys)) throw camera_path_error();
  return out;
}

camera_path_pose camera_path_at(const camera_path& path, float seconds) {
  const std::vector<camera_path_key>& k = path.keys;
  if (!timeable(k)) return {D3DXVECTOR3(0.0f, 14.0f, -22.0f), D3DXVECTOR3(0.0f, 0.0f, 10.0f), 0.0f};
  const std::size_t n = k.size();
  // fmod keeps the sign, so -1 in a 10 second loop gives -1 and then 9. A tiny negative can round
  // up to the full period, which the index correction below has to catch.
  float t = std::fmod(seconds, k.back().time);
  if (t < 0.0f) t += k.back().time;
  std::size_t i = 0;
  while (i + 1 < n && !(t < k[i + 1].time)) ++i;
  if (i + 1 >= n) i = n - 2;  // t on the last key's time lands at the end of the last span
  // Neighbours wrap round the ends: with four keys the first span uses keys 3, 0, 1, 2 and the
  // last uses 1, 2, 3, 0. No span joins the last key to the first, so the loop jumps unless those
  // two poses match.
  const camera_path_key& k0 = k[(n - 1 + i) % n];
  const camera_path_key& k1 = k[i];
  const camera_path_key& k2 = k[i + 1];
  const camera_path_key& k3 = k[(i + 2) % n];
  const float u = (t - k1.time) / (k2.time - k1.time);
  camera_path_pose p;
  D3DXVec3CatmullRom(&p.eye, &k0.eye, &k1.eye, &k2.eye, &k3.eye, u);
  D3DXVec3CatmullRom(&p.target, &k0.target, &k1.target, &k2.target, &k3.target, u);
  D3DXVECTOR2 roll;
  D3DXVec2CatmullRom(&roll, &k0.roll, &k1.roll, &k2.roll, &k3.roll, u);
  p.roll = roll.x;
  return p;
}

}  // namespace krel
