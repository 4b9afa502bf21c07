/*
 * Collects rectangles in a locked vertex buffer and turns each run of quads with one texture into
 * one indexed draw per effect pass. base_ counts the quads already drawn from the buffer and
 * count_ those still waiting, so the next quad goes to slot base_ + count_. A null write_ is the
 * shared sign that nothing is locked: adding, flushing and ending then draw nothing. Device loss
 * and reset drop and rebuild the vertex buffer alone; the index buffer and the declaration last as
 * long as the batch.
 */
#include "engine/gfx/quads/quad_batch.h"

#include <cstring>

#include "engine/core/com_holder.h"
#include "engine/core/log/log.h"
#include "engine/gfx/device/buffers.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/quads/screen_quads.h"

namespace krel {

namespace {

struct quad_vertex {
  float x, y, u, v;
  D3DCOLOR colour;
};
// vertex_size is both the stream stride and the base of every lock offset, so padding or a new
// field here would shift all quads after the first. Four floats and a colour make 16 + 4 = 20
// bytes.
static_assert(sizeof(quad_vertex) == quad_batch::vertex_size);

const D3DVERTEXELEMENT9 quad_elements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

}  // namespace

quad_batch::quad_batch(dx9_device* device, resource_handle<ID3DXEffect> effect)
    : device_(device), effect_(effect) {
  // Neither pool is lost in a device reset, which is why the indices are built once here and not
  // in device_reset.
  const D3DPOOL pool = device_->mixed_vertex_processing() ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
  index_buffer_ = create_dynamic_index_buffer(device_->device(), capacity * 6, 0, pool);
  try {
    ib_lock(index_buffer_, capacity);
    const HRESULT hr = (*device_)->CreateVertexDeclaration(quad_elements, &declaration_);
    if (FAILED(hr)) throw_hresult_error(hr, L"create_vertex_declaration: failed to create vertex declaration");
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the index buffer is given back
    // by hand.
    com_release(index_buffer_);
    throw;
  }
  // Comes last, so that a failure above never leaves the device with a pointer to a half-built
  // batch.
  device_->add_listener(this);
}

quad_batch::~quad_batch() {
  device_->remove_listener(this);
  com_release(vertex_buffer_);
  com_release(index_buffer_);
  com_release(declaration_);
}

void quad_batch::device_lost() {
  // Quads added after a loss in mid-batch are dropped, and end neither unlocks nor draws the
  // released buffer.
  write_ = nullptr;
  com_release(vertex_buffer_);
}

void quad_batch::device_reset() {
  // A default-pool buffer must be gone before the device can reset, hence the release in
  // device_lost. Mixed devices draw this batch with software vertex processing, which reads system
  // memory.
  const D3DPOOL pool = device_->mixed_vertex_processing() ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
  vertex_buffer_ = create_vertex_buffer(device_->device(), buffer_bytes, 0, pool);
}

void quad_batch::begin() {
  count_ = 0;
  base_ = 0;
  run_open_ = false;
  texture_ = {};
  write_ = nullptr;
  void* data = nullptr;
  // A missing buffer takes the same path as a failed lock. Discarding lets the driver hand out
  // fresh memory while the GPU may still read the last frame's quads.
  const HRESULT hr =
      vertex_buffer_ != nullptr ? vertex_buffer_->Lock(0, buffer_bytes, &data, D3DLOCK_DISCARD) : D3DERR_INVALIDCALL;
  if (FAILED(hr) || data == nullptr) {
    KREL_LOG(log_error(), "quad_batch: cannot lock the vertex buffer (0x" << std::hex << static_cast<std::uint32_t>(hr)
                                                                          << std::dec << "), this frame's quads are dropped");
    if (SUCCEEDED(hr)) vertex_buffer_->Unlock();
    return;
  }
  write_ = static_cast<std::uint8_t*>(data);
}

void quad_batch::add_rect(const pixel_rect& rect, const resource_handle<IDirect3DTexture9>& texture,
                          const tex_rect& uv, D3DCOLOR colour) {
  add_quad(colour, texture, uv.left, uv.top, uv.right, uv.bottom, static_cast<float>(rect.x),
           static_cast<float>(rect.y), static_cast<float>(rect.width), static_cast<float>(rect.height));
}

void quad_batch::add_quad(D3DCOLOR colour, const resource_handle<IDirect3DTexture9>& texture, float left, float top,
                          float right, float bottom, float x, float y, float width, float height) {
  if (write_ == nullptr) return;
  // Only an open run compares textures, so the first quad after begin or flush sets the run's
  // texture without a draw.
  if (base_ + count_ >= capacity || (run_open_ && !(texture == texture_))) {
    flush();
    // flush can come back without a lock, and the copy below would then write through null.
    if (write_ == nullptr) return;
  }
  const quad_vertex quad[4] = {
      {x, y, left, top, colour},
      {x + width, y, right, top, colour},
      {x + width, y + height, right, bottom, colour},
      {x, y + height, left, bottom, colour},
  };
  std::memcpy(write_, quad, sizeof quad);
  write_ += quad_bytes;
  ++count_;
  run_open_ = true;
  texture_ = texture;
}

void quad_batch::flush() {
  if (count_ == 0 || write_ == nullptr) return;
  // The buffer has to be unlocked before it is drawn from. write_ is cleared first as well, so if
  // relock throws, a later end does not unlock a second time.
  vertex_buffer_->Unlock();
  write_ = nullptr;
  draw_run();
  relock();
  run_open_ = false;
  texture_ = {};
}

void quad_batch::end() {
  if (write_ != nullptr) {
    vertex_buffer_->Unlock();
    write_ = nullptr;
    if (count_ > 0) draw_run();
  }
  count_ = 0;
  base_ = 0;
  run_open_ = false;
  texture_ = {};
}

void quad_batch::relock() {
  DWORD flags = D3DLOCK_NOOVERWRITE;
  // Slots below base_ may still be in use by the GPU, so appending promises not to touch them.
  // With base_ at 3 the lock starts at byte 240 and spans the other 10000; at 128 the buffer is
  // used up and starts over at 0 with a discard.
  if (capacity - base_ <= 0) {
    base_ = 0;
    flags = D3DLOCK_DISCARD;
  }
  const UINT offset = static_cast<UINT>(base_) * quad_bytes;
  void* data = nullptr;
  const HRESULT hr = vertex_buffer_->Lock(offset, buffer_bytes - offset, &data, flags);
  if (FAILED(hr)) throw_hresult_error(hr, L"lock failed");
  write_ = static_cast<std::uint8_t*>(data);
}

void quad_batch::draw_run() {
  IDirect3DDevice9* d = device_->device();
  const bool mixed = device_->mixed_vertex_processing();
  if (mixed) d->SetSoftwareVertexProcessing(TRUE);
  const D3DVIEWPORT9& vp = device_->viewport();
  float c0[4];
  compute_screen_params(c0, static_cast<int>(vp.Width), static_cast<int>(vp.Height));
  d->SetVertexDeclaration(declaration_);
  d->SetStreamSource(0, vertex_buffer_, 0, vertex_size);
  d->SetIndices(index_buffer_);
  ID3DXEffect* fx = effect_.get();
  if (fx != nullptr) {
    // Set before the passes open, because a parameter changed inside an active pass needs
    // CommitChanges to reach the device.
    fx->SetTexture("tex_0", texture_.get());
    effect_pass_scope passes(effect_);
    for (; passes.pass_index < passes.pass_count; passes.next()) {
      // Set inside the pass, after any vertex constants the pass itself applies.
      d->SetVertexShaderConstantF(0, c0, 1);
      // The base vertex is 0, so the index buffer must name absolute vertices, 4q to 4q + 3 for
      // quad q. With base_ 3 and count_ 2 this draws 4 triangles from index 18 over vertices 12 to
      // 19.
      d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(base_) * 4, static_cast<UINT>(count_) * 4,
                              static_cast<UINT>(base_) * 6, static_cast<UINT>(count_) * 2);
    }
    passes.end();
  }
  // Moves on even when there was no effect to draw with, so those quads are gone and their slots
  // stay used until the next discard.
  base_ += count_;
  count_ = 0;
  if (mixed) d->SetSoftwareVertexProcessing(FALSE);
}

}  // namespace krel
