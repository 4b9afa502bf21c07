// DirectInput8Create and the one device it offers: the system mouse.
#include <atomic>

#include "port/dinput.h"
#include "mouse_device.h"
#include "../win32/sdl_window.h"

namespace {

// Reference-counted factory for the mouse device. The count starts at 1, which is the reference
// the creator hands out, and the private destructor leaves Release as the way to destroy it.
class direct_input final : public IDirectInput8W {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirectInput8W) {
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Uses the decremented value, not a second read of refs_, so just one thread sees zero and
    // deletes.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateDevice(REFGUID device, LPDIRECTINPUTDEVICE8W* out, LPUNKNOWN outer) override {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DIERR_NOINTERFACE;  // no aggregation
    // Creation and GetDeviceStatus accept the same single GUID, so a device reported as attached
    // can also be created.
    if (!(device == GUID_SysMouse)) return DIERR_DEVICENOTREG;
    // The device hears SDL's events; the video subsystem must be running.
    port::win32::ensure_sdl_video();
    *out = new port::dinput::mouse_device();
    return DI_OK;
  }

  HRESULT GetDeviceStatus(REFGUID device) override {
    return device == GUID_SysMouse ? DI_OK : DIERR_DEVICENOTREG;
  }

 private:
  ~direct_input() = default;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer) {
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Exactly 0x0800 passes: 0x0700 is reported as too old and 0x0801 as too new.
  if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
  if (outer) return DIERR_NOINTERFACE;
  if (!(riid == IID_IDirectInput8W)) return DIERR_NOINTERFACE;
  *out = static_cast<IDirectInput8W*>(new direct_input());
  return DI_OK;
}
