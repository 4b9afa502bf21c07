#pragma once
// The menu's flying cameras: a loop of keys (time, eye, target, roll) from a
// section of camera_config.sp, eased through with Catmull-Rom splines.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/props/props_value.h"
#include "port/d3dx9math.h"

namespace krel {

struct camera_path_key {
  float time = 0.0f;
  D3DXVECTOR2 roll{0.0f, 0.0f};  // radians, twice, so it eases like a vector
  D3DXVECTOR3 eye{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 target{0.0f, 0.0f, 0.0f};
};

struct camera_path {
  float fov = 20.0f * 0.017453292f;
  float znear = 1.0f;
  float zfar = 200.0f;
  std::vector<camera_path_key> keys;
};

struct camera_path_pose {
  D3DXVECTOR3 eye;
  D3DXVECTOR3 target;
  float roll;
};

// "Bad menu_camera" for every camera name.
struct camera_path_error : std::runtime_error {
  camera_path_error() : std::runtime_error("Bad menu_camera") {}
};

// Throws camera_path_error for a missing section or "path", a key that is
// not eight numbers, and for paths that cannot be timed: fewer than two
// keys, a first key after 0, or times that do not rise.
camera_path read_camera_path(const props::props_composite& root, const std::wstring& name);

// The pose at the seconds since the loop began. A path that cannot be timed
// gives a still camera looking down the field.
camera_path_pose camera_path_at(const camera_path& path, float seconds);

}  // namespace krel
