/*
 * Asks the device for the surface with the lockable argument TRUE, without which a render target
 * cannot be locked, and turns a failing HRESULT into an exception.
 */
#include "engine/gfx/targets/lockable_target.h"

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"

namespace krel {

IDirect3DSurface9* new_lockable_target(dx9_device& device) {
  IDirect3DSurface9* surface = nullptr;
  const HRESULT hr =
      device->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &surface, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create render target");
  return surface;
}

}  // namespace krel
