#pragma once
// Reference counting shared by the D3DX objects.
#include <atomic>

#include "port/win32/unknown.h"

namespace port::d3dx {

// Implements IUnknown for an interface I whose IIDs are listed in ids.
template <typename I>
class com_object : public I {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || accepts(riid)) {
      *object = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

 protected:
  virtual ~com_object() = default;
  virtual bool accepts(REFIID riid) const = 0;

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace port::d3dx
