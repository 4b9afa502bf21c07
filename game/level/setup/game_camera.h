#pragma once
// The camera of play: eye and target each slide along a line as the bat
// moves from the left end of its rail (t = 0) to the right (t = 1).
#include <string>

#include "engine/core/props/props_value.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "port/d3dx9math.h"

namespace krel {

struct game_camera {
  float aspect = 4.0f / 3.0f;
  float t = 0.0f;
  float fov = 70.0f * 0.017453292f;
  D3DXVECTOR3 c0{0.0f, 10.0f, -10.0f};
  D3DXVECTOR3 c1{0.0f, 10.0f, -10.0f};
  D3DXVECTOR3 t0{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 t1{0.0f, 0.0f, 0.0f};
  float znear = 0.5f;
  float zfar = 500.0f;
};

// The section "fixed_camera" or "game_camera" of a camera file; a missing
// section leaves the defaults.
game_camera read_game_camera(const props::props_composite& root, float aspect, bool fixed);

// "camera_config.sp" from the folder; a missing file gives the defaults.
game_camera load_camera(float aspect, bool fixed, const std::wstring& config_folder = L"config/");

// The view and projection at the camera's t. An eye on its target keeps
// the view of a camera looking straight along z, so no NaN reaches the
// matrices.
void game_camera_matrices(const game_camera& camera, camera_matrices& out);

}  // namespace krel
