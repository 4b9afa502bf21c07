#pragma once
// Event and occlusion queries over GL fences and sample queries.
#include "gl/gl_query.h"
#include "resource_object.h"

namespace port::d3d9 {

class query_impl final : public IDirect3DQuery9, public resource_object {
 public:
  query_impl(device_impl* device, D3DQUERYTYPE type);
  HRESULT QueryInterface(REFIID riid, void** out) override;
  KREL_D3D9_REFCOUNT_METHODS
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); }
  D3DQUERYTYPE GetType() override { return type_; }
  DWORD GetDataSize() override { return type_ == D3DQUERYTYPE_EVENT ? sizeof(BOOL) : sizeof(DWORD); }
  HRESULT Issue(DWORD flags) override;
  HRESULT GetData(void* data, DWORD size, DWORD flags) override;
  // Queries are not resources of a pool: D3D9 keeps them across Reset.
  bool blocks_reset() const override { return false; }

 private:
  D3DQUERYTYPE type_;
  gl::gpu_query query_;
  bool issued_ = false;
};

}  // namespace port::d3d9
