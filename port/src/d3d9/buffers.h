#pragma once
// Vertex and index buffers: a CPU copy that Lock hands out, and a GL buffer
// that Unlock brings up to date with the locked ranges (only those bytes).
#include <memory>
#include <utility>
#include <vector>

#include "gl/gl_objects.h"
#include "resource_object.h"

namespace port::d3d9 {

class buffer_storage {
 public:
  buffer_storage(bool index, UINT size, DWORD usage);
  HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT unlock();
  const gl::buffer& gl_buffer() const { return *gl_; }
  const unsigned char* bytes() const { return cpu_.data(); }
  UINT size() const { return static_cast<UINT>(cpu_.size()); }
  DWORD usage() const { return usage_; }

 private:
  std::vector<unsigned char> cpu_;
  std::unique_ptr<gl::buffer> gl_;
  DWORD usage_;
  int locks_ = 0;
  std::vector<std::pair<UINT, UINT>> pending_;  // ranges written under the open locks
  // How the open locks' ranges reach GL: a discard when the outermost lock
  // discarded, unsynchronised while every writing lock promised not to
  // overwrite, else in order with the draws.
  gl::buffer::write mode_ = gl::buffer::write::ordered;
};

class vertex_buffer_impl final : public IDirect3DVertexBuffer9, public resource_object {
 public:
  vertex_buffer_impl(device_impl* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  KREL_D3D9_RESOURCE_METHODS(D3DRTYPE_VERTEXBUFFER)
  HRESULT QueryInterface(REFIID riid, void** out) override;
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return storage_.lock(offset, size, data, flags); }
  HRESULT Unlock() override { return storage_.unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  const buffer_storage& storage() const { return storage_; }

 private:
  buffer_storage storage_;
  DWORD fvf_;
  DWORD priority_ = 0;
};

class index_buffer_impl final : public IDirect3DIndexBuffer9, public resource_object {
 public:
  index_buffer_impl(device_impl* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  KREL_D3D9_RESOURCE_METHODS(D3DRTYPE_INDEXBUFFER)
  HRESULT QueryInterface(REFIID riid, void** out) override;
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return storage_.lock(offset, size, data, flags); }
  HRESULT Unlock() override { return storage_.unlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  const buffer_storage& storage() const { return storage_; }
  D3DFORMAT format() const { return format_; }

 private:
  buffer_storage storage_;
  D3DFORMAT format_;
  DWORD priority_ = 0;
};

}  // namespace port::d3d9
