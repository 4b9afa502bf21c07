/*
 * Keeps a CPU byte array and a GL buffer in step for Direct3D 9 vertex and index buffers. A lock
 * hands out a pointer into the CPU array and notes the range if it may be written; the outermost
 * unlock uploads the noted ranges. The two COM classes forward Lock and Unlock to their storage
 * and add interface lookup and a description. Nested locks share one counter, one pending list and
 * one upload mode, so locks and unlocks must balance.
 */
#include "buffers.h"

#include <algorithm>

namespace port::d3d9 {

buffer_storage::buffer_storage(bool index, UINT size, DWORD usage)
    : cpu_(size), gl_(std::make_unique<gl::buffer>(index, size, (usage & D3DUSAGE_DYNAMIC) != 0)), usage_(usage) {}

HRESULT buffer_storage::lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  const UINT total = static_cast<UINT>(cpu_.size());
  if (offset > total) return D3DERR_INVALIDCALL;
  // Size zero means the rest of the buffer: offset 16 in a 64-byte buffer gives 48 bytes.
  if (size == 0) size = total - offset;
  // Written as a subtraction because offset + size could wrap in 32 bits; the offset check above
  // keeps total - offset from wrapping.
  if (size > total - offset) return D3DERR_INVALIDCALL;
  // Only dynamic buffers may discard or skip the wait, as in D3D9; the CPU
  // copy keeps every byte, so a lock always hands out the current contents.
  using write = gl::buffer::write;
  const bool dynamic = (usage_ & D3DUSAGE_DYNAMIC) != 0;
  const bool writes = !(flags & D3DLOCK_READONLY);
  // The outermost lock picks the starting mode. A nested writing lock can still turn
  // unsynchronized into ordered, but a discard asked for by a nested lock has no effect.
  if (locks_ == 0) mode_ = dynamic && writes && (flags & D3DLOCK_DISCARD) ? write::discard : write::unsynchronized;
  if (writes) {
    if (mode_ == write::unsynchronized && !(dynamic && (flags & D3DLOCK_NOOVERWRITE))) mode_ = write::ordered;
    pending_.emplace_back(offset, size);
  }
  ++locks_;
  *data = cpu_.data() + offset;
  return D3D_OK;
}

HRESULT buffer_storage::unlock() {
  // An unlock without an open lock fails here, before the counter could go negative.
  if (locks_ == 0) return D3DERR_INVALIDCALL;
  if (--locks_ > 0) return D3D_OK;
  // After the first range has discarded, the rest land in the fresh storage
  // no draw reads yet.
  for (const auto& [offset, size] : pending_) {
    gl_->upload(offset, size, cpu_.data() + offset, mode_);
    if (mode_ == gl::buffer::write::discard) mode_ = gl::buffer::write::unsynchronized;
  }
  pending_.clear();
  return D3D_OK;
}

vertex_buffer_impl::vertex_buffer_impl(device_impl* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : resource_object(device, pool, "vertex buffer of " + std::to_string(length) + " bytes"),
      storage_(false, length, usage), fvf_(fvf) {}

HRESULT vertex_buffer_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DVertexBuffer9) {
    *out = static_cast<IDirect3DVertexBuffer9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT vertex_buffer_impl::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, storage_.usage(), pool(), storage_.size(), fvf_};
  return D3D_OK;
}

index_buffer_impl::index_buffer_impl(device_impl* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : resource_object(device, pool, "index buffer of " + std::to_string(length) + " bytes"),
      storage_(true, length, usage), format_(format) {}

HRESULT index_buffer_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DIndexBuffer9) {
    *out = static_cast<IDirect3DIndexBuffer9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT index_buffer_impl::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format_, D3DRTYPE_INDEXBUFFER, storage_.usage(), pool(), storage_.size()};
  return D3D_OK;
}

}  // namespace port::d3d9
