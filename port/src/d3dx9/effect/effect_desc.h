#pragma once
// The parsed form of an effect file: parameters, samplers, GLSL shader
// blocks, techniques and passes with their state assignments. Device
// independent; the effect object turns it into programs and device calls.
#include <cstdint>
#include <string>
#include <vector>

#include "d3dx9/effect/preprocess.h"

namespace port::d3dx::fx {

enum class base_type { float_, int_, bool_, texture, texture_cube, sampler, sampler_cube, string };

struct state_value;

// Where a state goes on the device.
enum class state_target {
  render,         // SetRenderState(state)
  texture_stage,  // SetTextureStageState(index, state)
  sampler,        // SetSamplerState(index, state)
  texture,        // SetTexture(index, <texture parameter>)
  sampler_bind,   // a sampler's texture and states on stage index
  transform,      // SetTransform(state, <matrix parameter>)
  vertex_shader,
  pixel_shader,
};

enum class value_kind { dword, boolean, floating };

struct state_value {
  enum kind_t { constant, parameter, choice, shader, none } kind = constant;
  std::uint32_t bits = 0;          // constant: the DWORD (floats as their bits)
  std::string name;                // parameter (value or choice index) or sampler name
  int shader_index = -1;           // index into effect_desc::shaders
  std::vector<state_value> options;  // choice
};

struct state_assignment {
  state_target target = state_target::render;
  std::uint32_t state = 0;
  std::uint32_t index = 0;
  value_kind kind = value_kind::dword;
  state_value value;
  std::string where;  // file(line) for messages
};

struct parameter_desc {
  std::string name;
  base_type type = base_type::float_;
  int rows = 1, columns = 1;
  int elements = 0;  // 0 when not an array
  bool shared = false;
  int vs_register = -1;       // bound to vertex-shader constant c<n>
  int sampler_register = -1;  // explicit sampler stage
  std::vector<float> value;   // rows * columns * max(1, elements), ints and bools as numbers
  // samplers
  std::string sampler_texture;  // texture parameter name
  std::vector<state_assignment> sampler_states;
  std::string string_value;
  std::size_t count() const { return std::size_t(rows) * columns * (elements ? elements : 1); }
  bool is_texture() const { return type == base_type::texture || type == base_type::texture_cube; }
  bool is_sampler() const { return type == base_type::sampler || type == base_type::sampler_cube; }
};

struct shader_desc {
  std::string name;
  bool vertex = true;
  std::string body;      // GLSL as written
  int first_line = 1;    // output line of the body's first line
};

struct pass_desc {
  std::string name;
  std::vector<state_assignment> states;
};

struct technique_desc {
  std::string name;
  std::vector<pass_desc> passes;
};

struct effect_desc {
  std::vector<parameter_desc> parameters;
  std::vector<shader_desc> shaders;
  std::vector<technique_desc> techniques;
  std::string common;  // glsl { } blocks, prepended to every shader
  int common_first_line = 1;
  pp_result source;
  int find_parameter(const std::string& name) const;
  int find_shader(const std::string& name) const;
};

// Parses preprocessed text; error is "file(line): error: message".
bool parse_effect(pp_result source, effect_desc& out, std::string& error);

// State name tables (case-insensitive): true when the name is known.
struct state_info {
  state_target target;
  std::uint32_t state;
  value_kind kind;
  int table;  // value-name table for constants, -1 for numbers only
};
bool find_state(const std::string& name, state_info& info);
bool find_state_constant(int table, const std::string& name, std::uint32_t& value);

}  // namespace port::d3dx::fx
