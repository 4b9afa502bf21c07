#pragma once
// Particle layers as the particle files describe them: one table per layer
// with its look over the life, how particles are emitted, its timing and how
// it is drawn. Effects (effect/*.sp) combine such files, each part tagged
// with the render layer it is drawn in.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/props/props_value.h"

namespace krel {

struct particle_appearance {
  float speed[2] = {1, 1};     // velocity factor at birth and death
  float scale[2] = {1, 1};     // half extent, added to the initial scale
  float aspect[2] = {1, 1};    // width / height factor
  float rotation[2] = {0, 0};  // degrees, added to the initial rotation
  float color[3][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};  // RGBA
  float color_mid_k = 0.5f;    // fraction of the life at which color[1] is reached
  int texture[2] = {0, 0};     // first and last frame index
  float a0[3] = {0, 0, 0};     // acceleration, per lifetime
  int move_type = 0;           // 0 linear, 1 spherical
};

struct particle_emission {
  int emit_velocity = 3;  // 0 box v0..v1, 1 outward, 2 inward, 3 exactly v0
  int emit_position = 0;  // 0 box p0..p1, 1 spherical shell, 2 exactly p0, 3 segment p0..p1
  float p0[3] = {0, 0, 0};
  float p1[3] = {0, 0, 0};
  float v0[3] = {0, 0, 0};
  float v1[3] = {0, 0, 0};
  float initial_rotation[2] = {0, 0};  // degrees
  float initial_scale[2] = {1, 1};
  float emit_offset[3] = {0, 0, 0};
  float emit_params[4] = {0, 0, 0, 0};  // shell: theta range, phi range, degrees
};

struct particle_timing {
  float length = 1.0f;  // cycle length and particle lifetime, seconds
  float cycles = 1.0f;  // 0 emits for ever
  float offset = 1.0f;  // delay after the effect starts, seconds
  int particle_count = 1;
  float emit_period = 1.0f;  // emission window as a fraction of length
};

struct particle_rendering {
  int material_id = 0;
  std::wstring texture_id = L"default";
  float frame_cells[2] = {1, 1};  // columns, rows
  int frames = 0;
  int orient_type = 0;  // 0 camera, 1 y-z plane, 2 x-z plane, 3 and 4 x-y plane
  int trail_count = 0;
  float trail_time = 0.0f;
};

struct particle_layer_def {
  std::wstring name;
  std::shared_ptr<particle_appearance> appearance;
  std::shared_ptr<particle_emission> emission;
  std::shared_ptr<particle_timing> timing;
  std::shared_ptr<particle_rendering> rendering;
};

using particle_layers = std::vector<std::shared_ptr<particle_layer_def>>;

// The shortest layer length and the most particles one layer may hold (one
// buffer's worth); values beyond are clamped with a warning.
constexpr float min_particle_length = 0.001f;
constexpr int max_particle_count = 3072;

// Every table of the file with a name not beginning with '_', in key order.
// file names the source in the clamping warnings.
particle_layers read_particle_layers(const props::props_composite& file, const std::wstring& file_name);
particle_layer_def read_particle_layer(const std::wstring& name, const props::props_composite& table,
                                       const std::wstring& file_name);

// One part of an effect: which registered particle file, in which layer.
struct particle_ref {
  int layer = 0;
  std::wstring name;
  std::wstring system = L"default";
};

// An effect: its parts in key order.
struct effect_template {
  std::vector<std::shared_ptr<particle_ref>> parts;
};

// Children whose names begin with "particle", in key order.
effect_template read_effect_template(const props::props_composite& table);

}  // namespace krel
