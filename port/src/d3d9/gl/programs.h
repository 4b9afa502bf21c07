#pragma once
// GLSL programs: the prelude and epilogue every stage gets, the generated
// fixed-function stages, and the cache of linked programs.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../device_state.h"
#include "../shader_interface.h"

namespace port::d3d9 {
class shader_object;
class vertex_declaration_impl;
}  // namespace port::d3d9

namespace port::d3d9::gl {

// What the generated fixed-function vertex stage depends on.
struct ff_vertex_key {
  std::uint8_t pretransformed = 0;
  std::uint8_t has_normal = 0;
  std::uint8_t has_color0 = 0;
  std::uint8_t has_color1 = 0;
  std::uint8_t blend_weights = 0;  // matrices = weights + 1
  std::uint8_t lighting = 0;
  std::uint8_t local_viewer = 0;
  std::uint8_t normalize = 0;
  std::uint8_t specular = 0;
  std::uint8_t colour_vertex = 0;
  std::uint8_t material_source[4] = {};  // diffuse, specular, ambient, emissive
  std::uint8_t light_type[8] = {};       // 0 = off
  std::uint8_t texcoord_dims[8] = {};    // per vertex set, 0 = absent
  std::uint8_t stage_set[8] = {};        // set index per stage
  std::uint8_t stage_gen[8] = {};        // D3DTSS_TCI_* >> 16
  std::uint8_t stage_transform[8] = {};  // D3DTTFF count (0 none)
  std::uint8_t stage_count = 0;          // stages whose coordinates are written
  bool operator==(const ff_vertex_key&) const = default;
};

// What the generated fixed-function pixel stage depends on.
struct ff_stage_key {
  std::uint8_t colour_op = D3DTOP_DISABLE, colour_arg[3] = {}, alpha_op = D3DTOP_DISABLE, alpha_arg[3] = {};
  std::uint8_t result_temp = 0;
  std::uint8_t texture = 0;    // 0 none, 1 2-D, 2 cube
  std::uint8_t projected = 0;  // component count to divide by, 0 none
  std::uint8_t coord_slot = 0;
  bool operator==(const ff_stage_key&) const = default;
};

struct ff_pixel_key {
  ff_stage_key stages[8];
  std::uint8_t stage_count = 0;
  std::uint8_t specular = 0;
  bool operator==(const ff_pixel_key&) const = default;
};

ff_vertex_key make_ff_vertex_key(const device_state& s, const vertex_declaration_impl& decl);
ff_pixel_key make_ff_pixel_key(const device_state& s, bool user_vertex_shader);

std::string ff_vertex_source(const ff_vertex_key& key);
std::string ff_pixel_source(const ff_pixel_key& key);

// Compiles one stage: the prelude, the block, the epilogue. 0 and *log on
// failure.
unsigned compile_stage(shader_stage stage, const std::string& block, std::string* log);

// An active uniform of a linked program, as the link reported it. Arrays are
// named without their "[0]"; their elements have consecutive locations
// (checked at link, else `consecutive` is false).
struct active_uniform {
  int location = -1;
  unsigned type = 0;  // GL_FLOAT_VEC4, GL_SAMPLER_2D, ...
  int size = 0;       // array elements (1 for a plain uniform)
  bool consecutive = true;
};

// Where a shader object's uniform slot lands in one program.
struct user_uniform {
  bool resolved = false;
  active_uniform u;
};

// A linked program with the locations of the device-state uniforms and the
// change counters it was last brought up to date with.
struct program {
  unsigned name = 0;
  const shader_object* vs = nullptr;  // null: generated
  const shader_object* ps = nullptr;
  std::array<std::uint64_t, group_count> seen{};
  std::uint64_t vs_version = 0, ps_version = 0;
  std::unordered_map<std::string, active_uniform> active;
  std::vector<user_uniform> vs_user, ps_user;  // by shader object slot
  active_uniform vs_c, vs_i, vs_b, ps_c, ps_i, ps_b;
  int loc_world = -1, loc_view = -1, loc_projection = -1, loc_tex_matrix = -1;
  int loc_fixup = -1, loc_rhw_viewport = -1, loc_alpha_func = -1, loc_alpha_ref = -1;
  int loc_tfactor = -1, loc_stage_constant = -1;
  int loc_mat[5] = {-1, -1, -1, -1, -1};  // diffuse, ambient, specular, emissive, power
  int loc_global_ambient = -1;
  int loc_light[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // diffuse, specular, ambient, position, direction, range, atten, spot
};

class program_cache {
 public:
  program_cache() = default;
  ~program_cache();
  // The program for the current shaders and fixed-function state; null when
  // compiling or linking failed (logged once).
  program* get(const device_state& s);
  void forget(const shader_object* shader);
  // Uploads what changed since the program last saw the state.
  void update_uniforms(program& p, const device_state& s, unsigned target_width, unsigned target_height);

 private:
  unsigned ff_vertex(const ff_vertex_key& key);
  unsigned ff_pixel(const ff_pixel_key& key);
  program* link(unsigned vs, unsigned ps, const shader_object* user_vs, const shader_object* user_ps);
  void upload_transforms(program& p, const device_state& s);
  void upload_viewport(program& p, const device_state& s);
  void upload_constants(program& p, const device_state& s, shader_stage stage);
  void upload_alpha_test(program& p, const device_state& s);
  void upload_ff_colours(program& p, const device_state& s);
  void upload_user_uniforms(program& p, const shader_object& so, std::vector<user_uniform>& slots,
                            std::uint64_t& seen_version);

  std::vector<std::pair<ff_vertex_key, unsigned>> ff_vertex_;
  std::vector<std::pair<ff_pixel_key, unsigned>> ff_pixel_;
  std::map<std::pair<unsigned, unsigned>, std::unique_ptr<program>> programs_;  // by GL shader names
  // The last lookup, which most draws repeat.
  const void* last_vs_ = nullptr;
  const void* last_ps_ = nullptr;
  std::uint64_t last_ff_change_ = ~0ull, last_shader_change_ = ~0ull;
  // The generated shaders read the declaration's layout, not its buffers;
  // texture kinds reach them through the stage group (SetTexture touches it
  // when a stage gains, loses or changes the kind of its texture).
  unsigned last_declaration_ = 0;
  program* last_ = nullptr;
};

}  // namespace port::d3d9::gl
