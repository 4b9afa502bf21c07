/*
 * Simulates the particles of one layer on the CPU and draws them as textured quads. An update
 * drops expired particles, emits new ones and leaves its time in last_time_. The vertex writer
 * derives each particle's state from its age at that time, so nothing is moved step by step and
 * drawing without a new update repeats the same picture. Drawing fills the shared vertex buffer
 * and issues its draw calls at once, because the next emitter to draw overwrites that buffer.
 */
#include "engine/gfx/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/particles/particle_buffers.h"

namespace krel {

// Ids not listed share code 0. The result reaches the effect as "blend_op" in draw.
int particle_blend_code(int material_id) {
  switch (material_id) {
    case 1:
      return 1;
    case 10:
      return 2;
    case 11:
      return 3;
    default:
      return 0;
  }
}

particle_render_info make_particle_render_info(const particle_rendering& r,
                                               resource_handle<IDirect3DTexture9> texture) {
  particle_render_info info;
  info.texture = texture;
  info.frame_cells[0] = r.frame_cells[0];
  info.frame_cells[1] = r.frame_cells[1];
  info.frames = r.frames;
  info.blend = particle_blend_code(r.material_id);
  info.orient_type = r.orient_type;
  return info;
}

// Gives the matrix that draw hands to the effect for turning quad corners. Codes without a case of
// their own take the camera-facing default.
D3DXMATRIX particle_orientation(int orient_type, const camera_matrices& camera) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  switch (orient_type) {
    case 1:  // y-z plane
      // D3DX multiplies row vectors, so a corner (1, 2, 0) becomes (0, 2, 1) here and (1, 0, 2) in
      // the next case.
      m = D3DXMATRIX(0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1);
      break;
    case 2:  // x-z plane
      m = D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
      break;
    case 3:
    case 4:
      break;
    default:
      m = camera.inverse_view;
      // Only the rotation part is wanted: the particle's centre is already in world space, and the
      // camera's position would shift the corners.
      m._41 = m._42 = m._43 = 0.0f;
      break;
  }
  return m;
}

// The layer's timing and emission blocks are dereferenced here, so they must not be null. The
// emission clock starts almost one length before T = 0: with length 1 and offset 1, emission can
// begin at t = 0.01.
particle_emitter::particle_emitter(const particle_layer_def& layer, std::shared_ptr<particle_render_info> render,
                                   resource_handle<ID3DXEffect> effect)
    : appearance_(layer.appearance),
      emission_block_(layer.emission),
      timing_block_(layer.timing),
      render_(std::move(render)),
      effect_(effect),
      timing_(*layer.timing),
      emission_(*layer.emission),
      emit_clock_(0.01 - static_cast<double>(layer.timing->length)) {
  // Updates never hold more than particle_count particles, so this one reservation suffices. The
  // max keeps a negative count from turning into a huge size.
  particles_.reserve(static_cast<std::size_t>(std::max(0, timing_.particle_count)));
}

void particle_emitter::update(time_stamp elapsed) { update_seconds(time_to_seconds(elapsed)); }

void particle_emitter::update_seconds(double t) {
  const double T = t - timing_.offset;
  // When time runs backwards or has not reached the emission clock, only the time is recorded;
  // nothing expires or is emitted.
  if (T < last_time_ || T < emit_clock_) {
    last_time_ = T;
    return;
  }
  const double length = timing_.length;
  const double cycle = std::floor(T / length);

  for (std::size_t i = 0; i < particles_.size();) {
    if (T - particles_[i].birth >= length) {
      // The last particle fills the gap and i stays put, so the moved one is tested next. Removal
      // is cheap but does not keep birth order.
      particles_[i] = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }

  // Cycles count from 0, so cycles = 2 emits in cycles 0 and 1, and 1.5 does the same. After that
  // the live particles just age out.
  if (timing_.cycles == 0.0f || cycle < timing_.cycles) {
    const double window = timing_.emit_period * length;
    // A clock a full window or more behind is set to the earlier of the cycle's start and T -
    // window. This can move it back: with length 2, window 0.5, clock 0.5 and T = 1.2 it becomes
    // 0, and the live count limit below then bounds what is emitted.
    if (T - emit_clock_ >= window) emit_clock_ = std::min(length * cycle, T - window);
    // Births earlier than T - length are left out, since those particles would already have
    // expired.
    double from = std::max(emit_clock_, T - length);
    const double to = std::min(T, length * cycle + window);
    const double spacing = window / timing_.particle_count;
    // The count is tested first, so a count of 0 never uses the infinite spacing it produces. An
    // emit_period of 0 gives zero spacing, and the whole count is born at once at the cycle's
    // start.
    while (static_cast<int>(particles_.size()) < timing_.particle_count && from + spacing <= to) {
      particle p;
      init_particle(emission_, p);
      p.birth = static_cast<float>(from);
      particles_.push_back(p);
      from += spacing;
    }
    // Keeping from rather than T carries the unused time over: with spacing 0.1, a span of 0.25
    // emits two particles and leaves 0.05 for the next update.
    emit_clock_ = from;
  }
  last_time_ = T;
}

int particle_emitter::write_vertices(void* out, int max_count, const D3DXMATRIX& world) const {
  const int n = std::min(live_count(), max_count);
  const particle_render_info& info = *render_;
  const float columns = info.frame_cells[0], rows = info.frame_cells[1];
  const float cell_w = 1.0f / columns, cell_h = 1.0f / rows;
  // The lengths of the first two rows are the world matrix's x and y scales. Its rotation and
  // translation affect only the centre, not the quad's corners.
  const float x_scale = std::sqrt(world._11 * world._11 + world._12 * world._12 + world._13 * world._13);
  const float y_scale = std::sqrt(world._21 * world._21 + world._22 * world._22 + world._23 * world._23);
  const int col_count = std::max(1, static_cast<int>(columns));
  auto* v = static_cast<particle_vertex*>(out);
  for (int i = 0; i < n; ++i) {
    const particle& p = particles_[static_cast<std::size_t>(i)];
    const float x = static_cast<float>((last_time_ - p.birth) / timing_.length);
    const particle_state s = compute_particle_state(*appearance_, p, x);
    D3DXVECTOR3 centre;
    const D3DXVECTOR3 local(s.position[0], s.position[1], s.position[2]);
    D3DXVec3TransformCoord(&centre, &local, &world);
    const float w = x_scale * s.aspect * s.scale, h = y_scale * s.scale;
    int cell = 0;
    if (info.frames != 0) {
      cell = s.frame % info.frames;
      // In C++ the remainder keeps the sign of the dividend, so frame -1 of 4 gives -1 and is
      // wrapped to 3.
      if (cell < 0) cell += info.frames;
    }
    // Cells run left to right, then down: in a grid of 4 columns and 2 rows, cell 6 is column 2,
    // row 1, so its corner is at u = 0.5, v = 0.5.
    const float ul = static_cast<float>(cell % col_count) * cell_w, ur = ul + cell_w;
    const float vt = static_cast<float>(cell / col_count) * cell_h, vb = vt + cell_h;
    const float sn = std::sin(s.rotation), cs = std::cos(s.rotation);
    const float corners[4][4] = {{-w, h, ul, vt}, {w, h, ur, vt}, {w, -h, ur, vb}, {-w, -h, ul, vb}};
    for (int c = 0; c < 4; ++c, ++v) {
      v->position[0] = centre.x;
      v->position[1] = centre.y;
      v->position[2] = centre.z;
      v->color = s.color;
      v->corner[0] = corners[c][0];
      v->corner[1] = corners[c][1];
      v->corner[2] = sn;
      v->corner[3] = cs;
      v->uv[0] = corners[c][2];
      v->uv[1] = corners[c][3];
    }
  }
  return n;
}

void particle_emitter::draw(particle_buffers& buffers, const camera_matrices& camera, const D3DXMATRIX& world) const {
  if (particles_.empty()) return;
  IDirect3DVertexBuffer9* vb = buffers.vertices();
  ID3DXEffect* fx = effect_.get();
  // The buffers are null while the device is lost, so the draw is skipped rather than failing.
  if (vb == nullptr || buffers.indices() == nullptr || fx == nullptr) return;
  const int wanted = std::min(live_count(), particle_buffers::capacity);
  void* data = nullptr;
  // Discarding lets the driver hand out fresh memory while earlier draws still read the old
  // contents. The size is never 0, which Direct3D 9 would take as the whole buffer, because an
  // empty emitter returned above.
  const HRESULT hr = vb->Lock(0, static_cast<UINT>(wanted) * 4 * sizeof(particle_vertex), &data, D3DLOCK_DISCARD);
  if (FAILED(hr)) throw_hresult_error(hr, L"vb_lock: failed to lock vertex buffer");
  const int n = write_vertices(data, wanted, world);
  vb->Unlock();

  dx9_device& dev = *buffers.device();
  IDirect3DDevice9* d = dev.device();
  const bool mixed = dev.mixed_vertex_processing();
  // On a mixed device the buffers live in system memory for software processing, so the mode is on
  // just for these draws and off again afterwards.
  if (mixed) d->SetSoftwareVertexProcessing(TRUE);
  d->SetStreamSource(0, vb, 0, sizeof(particle_vertex));
  d->SetIndices(buffers.indices());
  d->SetFVF(particle_fvf);
  const D3DXMATRIX orient = particle_orientation(render_->orient_type, camera);
  // Parameters are set before Begin; a change made inside a pass would need CommitChanges to take
  // effect.
  fx->SetMatrix("matrix_view_projection", &camera.view_projection);
  fx->SetMatrix("matrix_orient_particle", &orient);
  fx->SetTexture("tex_0", render_->texture.get());
  fx->SetInt("vs_render_type", 0);
  fx->SetInt("blend_op", render_->blend);
  UINT passes = 0;
  fx->Begin(&passes, 0);
  for (UINT pass = 0; pass < passes; ++pass) {
    fx->BeginPass(pass);
    // Each particle is four vertices and two triangles, so 10 particles draw 40 vertices and 20
    // triangles.
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(n) * 4, 0, static_cast<UINT>(n) * 2);
    fx->EndPass();
  }
  fx->End();
  if (mixed) d->SetSoftwareVertexProcessing(FALSE);
}

}  // namespace krel
