#pragma once
// The device's complete Direct3D 9 state, as the API calls left it. The GL
// side compares it with what it applied last and sends only the difference.
#include <algorithm>
#include <array>
#include <cstdint>

#include "port/d3d9.h"

namespace port::d3d9 {

class texture_base;
class surface_impl;
class vertex_buffer_impl;
class index_buffer_impl;
class vertex_declaration_impl;
class vertex_shader_impl;
class pixel_shader_impl;

// Groups of state that change together; each has a change counter so the
// GL side can tell what moved since it last looked.
enum state_group : unsigned {
  group_blend,
  group_depth_stencil,
  group_raster,
  group_viewport,
  group_scissor,
  group_transforms,
  group_vs_constants,
  group_ps_constants,
  group_ff_colours,  // texture factor, material, lights, stage constants
  group_alpha_test,
  group_textures,
  group_samplers,
  group_ff_stages,  // texture stage states: part of the generated shader key
  group_vertex_input,
  group_shaders,
  group_targets,
  group_count
};

struct stream_source {
  vertex_buffer_impl* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
  UINT divider = 1;
};

// The register ranges of the latest shader-constant writes, so a program
// that saw the state a few writes ago uploads only what they touched.
// Registers are numbered floats first, then the integer and boolean ones.
constexpr unsigned int_register_base = 256, bool_register_base = 272;
struct constant_writes {
  static constexpr unsigned depth = 32;
  struct entry {
    std::uint64_t change = ~0ull;
    std::uint16_t first = 0, end = 0;
  };
  std::array<entry, depth> log{};
  void note(std::uint64_t change, unsigned first, unsigned end) {
    log[change % depth] = {change, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
  }
  // The union of the writes after `seen` up to `now`; false when one is not
  // in the log (a change made another way, or too many since).
  bool since(std::uint64_t seen, std::uint64_t now, unsigned& first, unsigned& end) const {
    if (now < seen || now - seen > depth) return false;
    first = ~0u;
    end = 0;
    for (std::uint64_t c = seen + 1; c <= now; ++c) {
      const entry& e = log[c % depth];
      if (e.change != c) return false;
      first = std::min<unsigned>(first, e.first);
      end = std::max<unsigned>(end, e.end);
    }
    return true;
  }
};

struct device_state {
  std::array<DWORD, D3DRS_STATE_COUNT> render{};
  std::array<std::array<DWORD, D3DTSS_STATE_COUNT>, D3D_MAX_TEXTURE_STAGES> stage{};
  std::array<std::array<DWORD, D3DSAMP_STATE_COUNT>, D3D_MAX_SAMPLERS> sampler{};
  std::array<D3DMATRIX, 256> world{};  // D3DTS_WORLDMATRIX(0..255)
  D3DMATRIX view{};
  D3DMATRIX projection{};
  std::array<D3DMATRIX, D3D_MAX_TEXTURE_STAGES> texture_transform{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  D3DMATERIAL9 material{};
  std::array<D3DLIGHT9, D3D_MAX_LIGHTS> lights{};
  std::array<BOOL, D3D_MAX_LIGHTS> light_enabled{};
  std::array<std::array<float, 4>, D3D_MAX_CLIP_PLANES> clip_planes{};
  std::array<float, D3D_MAX_VERTEX_SHADER_CONSTANTS * 4> vs_f{};
  std::array<int, 16 * 4> vs_i{};
  std::array<BOOL, 16> vs_b{};
  std::array<float, D3D_MAX_PIXEL_SHADER_CONSTANTS * 4> ps_f{};
  std::array<int, 16 * 4> ps_i{};
  std::array<BOOL, 16> ps_b{};

  // Bound objects. The state holds a binding reference on each (see
  // resource_base), so an object stays alive while bound.
  std::array<texture_base*, D3D_MAX_SAMPLERS> textures{};
  std::array<stream_source, D3D_MAX_STREAMS> streams{};
  index_buffer_impl* indices = nullptr;
  vertex_declaration_impl* declaration = nullptr;
  DWORD fvf = 0;
  vertex_shader_impl* vertex_shader = nullptr;
  pixel_shader_impl* pixel_shader = nullptr;
  surface_impl* render_target = nullptr;
  surface_impl* depth_stencil = nullptr;
  BOOL software_vertex_processing = FALSE;

  constant_writes vs_writes, ps_writes;

  std::array<std::uint64_t, group_count> changes{};
  void touch(state_group g) { ++changes[g]; }
  void touch_all() {
    for (auto& c : changes) ++c;
  }
};

// The group a render state belongs to.
state_group group_of_render_state(DWORD state);

// Values and objects of a fresh device (or one just reset): the D3D9
// defaults. has_depth selects D3DRS_ZENABLE's default. Bound objects are not
// touched here; the device releases them first.
void set_default_values(device_state& s, bool has_depth);

// An identity matrix.
D3DMATRIX identity_matrix();

}  // namespace port::d3d9
