#pragma once
// One layer of a running particle system: births particles over the
// layer's cycles, lets them die at the end of their lifetime, and writes
// and draws them through the shared buffers.
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/resources/resource_handle.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_defs.h"
#include "engine/gfx/particles/particle_state.h"
#include "port/d3dx9.h"

namespace krel {

class particle_buffers;

// How a layer is drawn: texture, frame sheet, blend code and orientation.
struct particle_render_info {
  resource_handle<IDirect3DTexture9> texture;
  float frame_cells[2] = {1, 1};
  int frames = 0;
  int blend = 0;  // 0 alpha, 1 additive, 2 screen, 3 darken
  int orient_type = 0;
};

// material_id 1, 10 and 11 select the blend codes 1, 2 and 3; any other 0.
int particle_blend_code(int material_id);
particle_render_info make_particle_render_info(const particle_rendering& r,
                                               resource_handle<IDirect3DTexture9> texture);

// The rows the quads' corners are spread over for an orientation type: the
// camera's own frame (translation dropped) for 0 and unknown types.
D3DXMATRIX particle_orientation(int orient_type, const camera_matrices& camera);

class particle_emitter {
 public:
  particle_emitter(const particle_layer_def& layer, std::shared_ptr<particle_render_info> render,
                   resource_handle<ID3DXEffect> effect);

  int live_count() const { return static_cast<int>(particles_.size()); }
  // elapsed: time since the system started.
  void update(time_stamp elapsed);
  // The store update at emitter-local seconds t (before the layer's offset).
  void update_seconds(double t);
  void draw(particle_buffers& buffers, const camera_matrices& camera, const D3DXMATRIX& world) const;
  // Writes at most max_count live particles from vertex 0; returns how many.
  int write_vertices(void* out, int max_count, const D3DXMATRIX& world) const;

  const std::vector<particle>& particles() const { return particles_; }
  double last_time() const { return last_time_; }
  const particle_render_info& render_info() const { return *render_; }

 private:
  std::shared_ptr<particle_appearance> appearance_;
  std::shared_ptr<particle_emission> emission_block_;
  std::shared_ptr<particle_timing> timing_block_;
  std::shared_ptr<particle_render_info> render_;
  resource_handle<ID3DXEffect> effect_;

  std::vector<particle> particles_;
  particle_timing timing_;
  particle_emission emission_;
  double last_time_ = -1000.0;
  double emit_clock_;
};

}  // namespace krel
