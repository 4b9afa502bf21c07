/*
 * Moves an object between publicly held, kept by bindings alone and deleted, taking or dropping
 * its device reference as the public count leaves or reaches zero.
 */
#include "resource_object.h"

#include "device.h"

namespace port::d3d9 {

resource_object::resource_object(device_impl* device, D3DPOOL pool, std::string description, bool implicit)
    : device_(device), pool_(pool), description_(std::move(description)), implicit_(implicit),
      refs_(implicit ? 0 : 1) {
  if (!implicit_) device_->AddRef();
  device_->register_object(this);
}

resource_object::~resource_object() { device_->unregister_object(this); }

ULONG resource_object::add_ref() {
  if (refs_++ == 0 && !implicit_) device_->AddRef();
  return refs_;
}

ULONG resource_object::release() {
  if (refs_ == 0) return 0;
  const ULONG r = --refs_;
  if (r == 0) {
    // Both values are copied because the members are gone after delete this. The device is
    // released last, since the destructor still calls unregister_object on it.
    device_impl* d = device_;
    const bool holds_device = !implicit_;
    if (bindings_ == 0) delete this;
    if (holds_device) d->Release();
  }
  return r;
}

void resource_object::unbind() {
  if (bindings_ > 0 && --bindings_ == 0 && refs_ == 0) delete this;
}

HRESULT resource_object::get_device(IDirect3DDevice9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *out = device_;
  return D3D_OK;
}

}  // namespace port::d3d9
