/*
 * Keeps one lost/working state for the device and brings registered listeners through each change
 * of it. check_lost polls Direct3D, sends device_lost through notify_lost on the first sign of a
 * loss, and calls reset_device once a reset is possible; resize takes the same path on purpose.
 * The order is fixed: listeners release, the device resets, the viewport is read again, listeners
 * rebuild, and only then does the device count as working.
 */
#include "engine/gfx/device/dx9_device.h"

#include <ios>
#include <vector>

#include "engine/core/log/log.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/hresult_error.h"
#include "port/win32.h"

namespace krel {

dx9_device::dx9_device(IDirect3DDevice9* device, dx9_device_factory* factory)
    : factory_(factory),
      mixed_vertex_processing_((factory->behaviour_flags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0),
      device_(device) {
  read_viewport();
}

dx9_device::~dx9_device() {
  // Only reports: no listener is called here. Listeners have to unregister while this object still
  // exists, because remove_listener works on its set.
  if (!listeners_.empty())
    KREL_LOG(log_gfx(), "dx9_device destroyed with " << listeners_.size() << " listener(s) still registered");
}

// Works on a copy so that a listener may come or go during a notification;
// one removed in the meantime is not called.
template <class F>
void dx9_device::for_each_listener(F f) {
  const std::vector<device_listener*> snapshot(listeners_.begin(), listeners_.end());
  for (device_listener* l : snapshot)
    if (listeners_.count(l) != 0) f(l);
}

bool dx9_device::has_listener(const device_listener* listener) const {
  return listeners_.count(const_cast<device_listener*>(listener)) != 0;
}

void dx9_device::add_listener(device_listener* listener) {
  // A second registration ends here, so a listener is not told to build resources it already has.
  if (!listeners_.insert(listener).second) return;
  if (!lost_) listener->device_reset();
}

void dx9_device::remove_listener(device_listener* listener) {
  if (listeners_.erase(listener) == 0) return;
  if (!lost_) listener->device_lost();
}

void dx9_device::read_viewport() {
  viewport_ = D3DVIEWPORT9{};
  device_->GetViewport(&viewport_);
}

void dx9_device::notify_lost() {
  // Set before the calls, so that a listener registered from inside a callback is not told to
  // build on the lost device.
  lost_ = true;
  for_each_listener([](device_listener* l) { l->device_lost(); });
}

void dx9_device::check_lost() {
  HRESULT r = device_->TestCooperativeLevel();
  // A device that can already be reset while we still think it works was
  // lost without our noticing: nothing was released yet, so tell the
  // listeners first, then reset it below.
  if ((r == D3DERR_DEVICELOST || r == D3DERR_DEVICENOTRESET) && !lost_) {
    KREL_LOG(log_gfx(), "Device lost");
    notify_lost();
  }
  if (!lost_) return;
  r = device_->TestCooperativeLevel();
  // D3DERR_DEVICELOST means that a reset is not possible yet, so the attempt is left to a later
  // pass.
  if (r != D3DERR_DEVICENOTRESET) return;
  KREL_LOG(log_gfx(), "Reseting device");
  if (reset_device()) KREL_LOG(log_gfx(), "Device restored");
}

bool dx9_device::reset_device() {
  // A reference, so whatever Reset writes back is kept in the factory, where resize compares
  // against it.
  D3DPRESENT_PARAMETERS& parameters = factory_->present_parameters;
  const HRESULT r = device_->Reset(&parameters);
  if (r == D3DERR_DEVICELOST) {
    // Lost again before the reset could run: stay lost, the next idle
    // pass tries again.
    KREL_LOG(log_gfx(), "reset_device: device lost again, retrying later");
    return false;
  }
  if (r != D3D_OK) throw_hresult_error(r, L"Cannot reset device");

  const HWND window = parameters.hDeviceWindow;
  if (!factory_->fullscreen && window != nullptr) {
    SetWindowLongW(window, GWL_EXSTYLE, 0);
    // Takes the window out of the topmost group; SWP_NOMOVE and SWP_NOSIZE make the zero position
    // and size ignored.
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
  }

  // Must come before the listeners run, since they may size their resources from viewport().
  read_viewport();
  KREL_LOG(log_gfx(), "reset_device: viewport = {" << viewport_.X << ", " << viewport_.Y << ", " << viewport_.Width
                                                   << ", " << viewport_.Height << ", " << viewport_.MinZ << ", "
                                                   << viewport_.MaxZ << "}");

  for_each_listener([](device_listener* l) { l->device_reset(); });

  const LONG ex_style = window != nullptr ? GetWindowLongW(window, GWL_EXSTYLE) : 0;
  KREL_LOG(log_gfx(), "after for_each::device_reset "
                          << "ex-style: " << std::hex << static_cast<unsigned long>(static_cast<DWORD>(ex_style)));
  lost_ = false;
  return true;
}

void dx9_device::resize(int width, int height) {
  D3DPRESENT_PARAMETERS& parameters = factory_->present_parameters;
  if (static_cast<UINT>(width) == parameters.BackBufferWidth &&
      static_cast<UINT>(height) == parameters.BackBufferHeight) {
    KREL_LOG(log_gfx(), "resize rejected, backbuffer is (" << width << ", " << height << ")");
    return;
  }
  parameters.BackBufferWidth = 0;
  parameters.BackBufferHeight = 0;
  // Direct3D refuses a reset while default-pool resources exist, so the listeners release theirs
  // first.
  notify_lost();
  reset_device();
}

DWORD dx9_device::clear_flags_for_depth_format() const {
  const D3DPRESENT_PARAMETERS& parameters = factory_->present_parameters;
  // Clear fails when asked for a depth or stencil buffer the device lacks. Without one only the
  // target is cleared; D3DFMT_D24S8 gets all three flags, D3DFMT_D16 only target and depth.
  if (!parameters.EnableAutoDepthStencil) return D3DCLEAR_TARGET;
  switch (parameters.AutoDepthStencilFormat) {
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
      return D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    default:
      return D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
  }
}

}  // namespace krel
