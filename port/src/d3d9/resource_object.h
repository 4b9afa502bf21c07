#pragma once
// Reference counting shared by every device object.
//
// Two counts: the public one (AddRef/Release) and the bindings the device
// state holds (a bound texture, stream, render target...). The object lives
// while either is above zero. While the public count is above zero it holds
// a reference on its device, so the device outlives every object the program
// still holds; bindings alone do not, so releasing the device can unbind and
// free what only it still refers to. Implicit objects (the back buffer and
// the automatic depth buffer) belong to the device and never hold it.
#include <string>
#include <type_traits>
#include <typeinfo>

#include "port/d3d9.h"

namespace port::d3d9 {

// The object behind an interface pointer when it is one of ours of exactly
// the final class T, else null: one type comparison where dynamic_cast would
// walk the hierarchy, which the per-draw setters pay on every call.
template <typename T, typename I>
T* exact_from(I* p) {
  static_assert(std::is_final_v<T>);
  return p && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
}

class device_impl;

class resource_object {
 public:
  resource_object(device_impl* device, D3DPOOL pool, std::string description, bool implicit = false);
  virtual ~resource_object();
  resource_object(const resource_object&) = delete;
  resource_object& operator=(const resource_object&) = delete;

  ULONG add_ref();
  ULONG release();
  void bind() { ++bindings_; }
  void unbind();

  ULONG public_refs() const { return refs_; }
  D3DPOOL pool() const { return pool_; }
  // Whether a live reference makes Reset fail: default-pool objects do.
  virtual bool blocks_reset() const { return pool_ == D3DPOOL_DEFAULT; }
  bool implicit() const { return implicit_; }
  const std::string& description() const { return description_; }
  device_impl* device() const { return device_; }
  HRESULT get_device(IDirect3DDevice9** out);

 private:
  device_impl* device_;
  D3DPOOL pool_;
  std::string description_;
  bool implicit_;
  ULONG refs_;
  ULONG bindings_ = 0;
};

// Binding helpers for the state cache: bind the new object, unbind the old.
template <class T>
void rebind(T*& slot, T* value) {
  if (slot == value) return;
  if (value) value->bind();
  T* old = slot;
  slot = value;
  if (old) old->unbind();
}

}  // namespace port::d3d9

// The IUnknown and IDirect3DResource9 methods every resource class shares.
#define KREL_D3D9_REFCOUNT_METHODS                                \
  ULONG AddRef() override { return resource_object::add_ref(); } \
  ULONG Release() override { return resource_object::release(); }

#define KREL_D3D9_RESOURCE_METHODS(rtype)                                                        \
  KREL_D3D9_REFCOUNT_METHODS                                                                     \
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); } \
  DWORD SetPriority(DWORD p) override {                                                          \
    DWORD old = priority_;                                                                       \
    priority_ = p;                                                                               \
    return old;                                                                                  \
  }                                                                                              \
  DWORD GetPriority() override { return priority_; }                                             \
  void PreLoad() override {}                                                                     \
  D3DRESOURCETYPE GetType() override { return rtype; }
