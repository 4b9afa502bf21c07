/*
 * Creates Direct3D 9 vertex and index buffers and fills index buffers for quad lists, turning each
 * failed creation or lock into an exception.
 */
#include "engine/gfx/device/buffers.h"

#include "engine/gfx/device/hresult_error.h"

namespace krel {

IDirect3DVertexBuffer9* create_vertex_buffer(IDirect3DDevice9* device, UINT length, DWORD fvf, D3DPOOL pool) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  // A dynamic buffer may not live in D3DPOOL_MANAGED, which limits the pools a caller can pass.
  const HRESULT hr = device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, fvf, pool, &buffer, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"create_vertex_buffer: cannot create buffer");
  return buffer;
}

IDirect3DIndexBuffer9* create_dynamic_index_buffer(IDirect3DDevice9* device, UINT count, DWORD usage, D3DPOOL pool) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  // Direct3D wants bytes here, so 6 indices ask for 12.
  const HRESULT hr = device->CreateIndexBuffer(count * 2, usage, D3DFMT_INDEX16, pool, &buffer, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"create_dynamic_index_buffer: cannot create buffer");
  return buffer;
}

void index_buffer_unlock(IDirect3DIndexBuffer9* buffer) { buffer->Unlock(); }

namespace {
// Unlocks on every way out of the writing.
struct index_unlock_guard {
  IDirect3DIndexBuffer9* buffer;
  ~index_unlock_guard() { index_buffer_unlock(buffer); }
};
}  // namespace

void ib_lock(IDirect3DIndexBuffer9* buffer, std::uint16_t quad_count) {
  void* data = nullptr;
  // Zero offset and zero size mean the entire buffer; it needs room for six indices per quad.
  const HRESULT hr = buffer->Lock(0, 0, &data, 0);
  if (FAILED(hr)) throw_hresult_error(hr, L"ib_lock: Failed to lock index buffer");
  // The guard follows the failure check, so only a buffer that was really locked gets unlocked.
  index_unlock_guard guard{buffer};
  auto* out = static_cast<std::uint16_t*>(data);
  for (std::uint16_t q = 0; q < quad_count; ++q) {
    // Quad 1 starts at vertex 4 and writes 4, 5, 6, 4, 6, 7 into slots 6 to 11.
    const auto base = static_cast<std::uint16_t>(q * 4);
    out[q * 6 + 0] = base;
    out[q * 6 + 1] = static_cast<std::uint16_t>(base + 1);
    out[q * 6 + 2] = static_cast<std::uint16_t>(base + 2);
    out[q * 6 + 3] = base;
    out[q * 6 + 4] = static_cast<std::uint16_t>(base + 2);
    out[q * 6 + 5] = static_cast<std::uint16_t>(base + 3);
  }
}

}  // namespace krel
