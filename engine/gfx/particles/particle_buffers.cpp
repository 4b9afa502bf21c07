#include "engine/gfx/particles/particle_buffers.h"

#include "engine/gfx/device/buffers.h"
#include "engine/gfx/device/dx9_device.h"

namespace krel {

particle_buffers::particle_buffers(dx9_device* device) : device_(device) { device_->add_listener(this); }

particle_buffers::~particle_buffers() {
  device_->remove_listener(this);
  release();
}

void particle_buffers::release() {
  if (vertices_) vertices_->Release();
  if (indices_) indices_->Release();
  vertices_ = nullptr;
  indices_ = nullptr;
}

void particle_buffers::device_lost() { release(); }

void particle_buffers::device_reset() {
  release();
  // Software vertex processing on a mixed device reads from system memory.
  const D3DPOOL pool = device_->mixed_vertex_processing() ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
  IDirect3DDevice9* d = device_->device();
  vertices_ = create_vertex_buffer(d, capacity * 4 * sizeof(particle_vertex), particle_fvf, pool);
  indices_ = create_dynamic_index_buffer(d, capacity * 6, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, pool);
  // A stand-in device may report success without a buffer: nothing to fill,
  // and the draws skip.
  if (indices_ != nullptr) ib_lock(indices_, capacity);
}

}  // namespace krel
