#pragma once
// The GL side of the device: one GL 3.3 core context on the SDL window, and
// the flush that turns the device's D3D9 state into GL state at each draw,
// sending only what changed since the last one.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "../device_state.h"
#include "../shader_interface.h"
#include "gl_objects.h"

namespace port::d3d9 {
class shader_object;
}

namespace port::d3d9::gl {

struct draw_call {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitive_count = 0;
  bool indexed = false;
  INT base_vertex = 0;
  UINT start_vertex = 0;
  UINT start_index = 0;
  // Draws from user memory (the *UP calls): stream 0 and the indices come
  // from here instead of the bound buffers.
  const void* up_vertices = nullptr;
  UINT up_stride = 0;
  UINT up_vertex_count = 0;
  const void* up_indices = nullptr;
  D3DFORMAT up_index_format = D3DFMT_INDEX16;
};

class program_cache;

class renderer {
 public:
  // Creates the context on the window and makes it current; null with the
  // reason in *error when GL 3.3 core is not available.
  static std::unique_ptr<renderer> create(SDL_Window* window, std::string* error);
  ~renderer();

  void draw(device_state& s, const draw_call& call);
  void clear(device_state& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
             DWORD stencil);
  // Shows the back buffer in the window, scaled to the drawable.
  void present(const image_ref& back_buffer);
  void blit(const image_ref& source, const RECT& source_rect, const image_ref& dest, const RECT& dest_rect,
            bool linear);
  void fill(const image_ref& image, const RECT& rect, D3DCOLOR colour);
  void drawable_size(int* width, int* height) const;
  void wait_idle();

  // Compiles a GLSL block with the prelude; 0 and *log on failure.
  unsigned compile_shader(shader_stage stage, const std::string& source, std::string* log);
  // Drops every linked program that uses the shader (it is being deleted).
  void forget_shader(const shader_object* shader);

  // Draw calls and GL state changes since creation, for benchmarks.
  std::uint64_t draw_count() const { return draws_; }

 private:
  renderer() = default;
  void apply_targets(device_state& s);
  void apply_blend(const device_state& s);
  void apply_depth_stencil(const device_state& s);
  void apply_raster(const device_state& s);
  void apply_viewport(const device_state& s);
  void apply_scissor(const device_state& s);
  void apply_textures(const device_state& s);
  void apply_samplers(const device_state& s);
  bool apply_vertex_input(const device_state& s, const draw_call& call);
  bool apply_program(device_state& s);
  void bind_vertex_array(unsigned name, unsigned* element_serial);
  // Points the attributes of the bound vertex array at the streams (or the
  // user-memory buffer) and enables exactly the ones the declaration has.
  void specify_attributes(const device_state& s, const draw_call& call, std::uint32_t& enabled);
  void drop_vertex_arrays_of_deleted_buffers();
  void clear_vertex_arrays();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  unsigned vao_ = 0;
  unsigned draw_fbo_ = 0;
  unsigned up_vertex_buffer_ = 0;
  std::size_t up_vertex_size_ = 0;
  unsigned up_index_buffer_ = 0;
  std::size_t up_index_size_ = 0;
  std::array<unsigned, D3D_MAX_SAMPLERS> samplers_{};
  std::unique_ptr<program_cache> programs_;

  // What GL has now.
  std::array<std::uint64_t, group_count> seen_{};
  const void* bound_target_ = nullptr;
  const void* bound_depth_ = nullptr;
  unsigned target_height_ = 0;
  bool viewport_full_ = false;
  std::array<unsigned, D3D_MAX_SAMPLERS> bound_textures_{};
  std::array<unsigned, D3D_MAX_SAMPLERS> bound_texture_targets_{};
  std::array<std::array<DWORD, D3DSAMP_STATE_COUNT>, D3D_MAX_SAMPLERS> applied_samplers_{};
  std::array<bool, D3D_MAX_SAMPLERS> sampler_valid_{};
  // Attributes enabled in the default vertex array (user-memory draws and
  // layouts too wide to cache).
  std::uint32_t enabled_attribs_ = 0;
  // One vertex array per declaration and stream binding, so that a change
  // of stream source binds one object instead of re-specifying the layout.
  static constexpr std::size_t cached_streams = 4;
  struct vertex_array_key {
    // Declaration serial, then buffer serial, offset and stride per stream
    // the declaration reads, in stream order.
    std::array<unsigned, 1 + 3 * cached_streams> words{};
    unsigned count = 0;
    bool operator==(const vertex_array_key& o) const {
      return count == o.count && std::equal(words.begin(), words.begin() + count, o.words.begin());
    }
  };
  struct vertex_array_hash {
    std::size_t operator()(const vertex_array_key& k) const {
      std::size_t h = 1469598103934665603ull;
      for (unsigned i = 0; i < k.count; ++i) h = (h ^ k.words[i]) * 1099511628211ull;
      return h;
    }
  };
  struct vertex_array {
    unsigned name = 0;
    unsigned element_serial = 0;  // the index buffer bound in it
  };
  std::unordered_map<vertex_array_key, vertex_array, vertex_array_hash> vertex_arrays_;
  std::size_t deleted_buffers_seen_ = 0;
  unsigned bound_vertex_array_ = 0;
  unsigned default_element_serial_ = 0;
  // The element binding of the bound vertex array (by buffer serial).
  unsigned* element_serial_ = &default_element_serial_;
  unsigned active_unit_ = ~0u;
  std::uint64_t upload_uses_seen_ = 0;
  bool scissor_forced_ = false;
  // The values GL holds for the render-state groups, compared state by state.
  struct blend_state {
    bool enable = false;
    unsigned func[4] = {};  // source and destination colour, then alpha
    unsigned equation[2] = {};
    DWORD factor = 0;
    DWORD mask = 0xf;
  };
  struct stencil_face {
    unsigned func = 0;
    int ref = 0;
    DWORD mask = 0;
    unsigned fail = 0, zfail = 0, pass = 0;
  };
  struct depth_stencil_state {
    bool depth_test = false, depth_mask = false, stencil_test = false;
    unsigned depth_func = 0;
    stencil_face face[2];
    DWORD stencil_write = 0;
  };
  struct raster_state {
    unsigned cull = 0;  // 0 none, else the GL face culled
    unsigned fill = 0;
    float bias = 0, slope = 0, point_size = 1;
  };
  blend_state gl_blend_;
  depth_stencil_state gl_depth_;
  raster_state gl_raster_;
  // False until first sent, and for the masks after a clear wrote them.
  bool blend_known_ = false, depth_known_ = false, raster_known_ = false;
  bool colour_mask_known_ = false, depth_mask_known_ = false, stencil_mask_known_ = false;
  std::uint64_t draws_ = 0;
  unsigned current_program_ = 0;
};

}  // namespace port::d3d9::gl
