/*
 * Answers D3D9 event and occlusion queries from one GL query object: Issue places a fence or
 * brackets a sample count, and GetData polls for the result.
 */
#include "query.h"

#include <cstring>

#include "device.h"

namespace port::d3d9 {

query_impl::query_impl(device_impl* device, D3DQUERYTYPE type)
    : resource_object(device, D3DPOOL_DEFAULT, type == D3DQUERYTYPE_EVENT ? "event query" : "occlusion query"),
      type_(type), query_(type == D3DQUERYTYPE_OCCLUSION) {}

HRESULT query_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DQuery9) {
    *out = static_cast<IDirect3DQuery9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT query_impl::Issue(DWORD flags) {
  if (type_ == D3DQUERYTYPE_EVENT) {
    // An event has no begin, so a call without END is refused and leaves issued_ as it was.
    if (!(flags & D3DISSUE_END)) return D3DERR_INVALIDCALL;
    query_.fence();
    issued_ = true;
    return D3D_OK;
  }
  if (flags & D3DISSUE_BEGIN) query_.begin_samples();
  if (flags & D3DISSUE_END) {
    query_.end_samples();
    issued_ = true;
  }
  return D3D_OK;
}

HRESULT query_impl::GetData(void* data, DWORD size, DWORD flags) {
  if (device()->is_lost()) return D3DERR_DEVICELOST;
  // Before the first END there is nothing to wait for, so the caller gets zeros and S_OK rather
  // than polling forever.
  if (!issued_) {
    if (data && size >= GetDataSize()) std::memset(data, 0, GetDataSize());
    return S_OK;
  }
  DWORD result = 0;
  if (!query_.ready((flags & D3DGETDATA_FLUSH) != 0, &result)) return S_FALSE;
  // A null or short buffer still ends in S_OK, so completion can be tested without reading the
  // value.
  if (data && size >= GetDataSize()) {
    if (type_ == D3DQUERYTYPE_EVENT) {
      const BOOL done = TRUE;
      std::memcpy(data, &done, sizeof done);
    } else {
      std::memcpy(data, &result, sizeof result);
    }
  }
  return S_OK;
}

}  // namespace port::d3d9
