/*
 * The two targets exist from a device_reset until the next device_lost: they live in Direct3D's
 * default pool, which must be empty before a device Reset. sync notes the bound colour and depth
 * surfaces, draws, binds them again, then locks the other target and swaps the pair.
 */
#include "engine/gfx/targets/gpu_sync.h"

#include <cstdint>
#include <cstring>

#include "engine/core/com_holder.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/targets/lockable_target.h"
#include "engine/gfx/targets/surface_scoped_lock.h"

namespace krel {

gpu_sync::gpu_sync(dx9_device* device) : device_(device) { device_->add_listener(this); }

gpu_sync::~gpu_sync() { device_->remove_listener(this); }

void gpu_sync::device_lost() {
  com_release(targets_[0]);
  com_release(targets_[1]);
}

void gpu_sync::device_reset() {
  targets_[0] = new_lockable_target(*device_);
  targets_[1] = new_lockable_target(*device_);
}

void gpu_sync::sync() {
  IDirect3DDevice9* d = device_->device();
  com_holder<IDirect3DSurface9> depth, colour;
  d->GetDepthStencilSurface(depth.out());
  d->GetRenderTarget(0, colour.out());

  static const float triangle[9] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f};
  d->BeginScene();
  d->SetRenderTarget(0, targets_[current_]);
  d->SetDepthStencilSurface(nullptr);
  d->SetTexture(0, nullptr);
  d->SetFVF(D3DFVF_XYZ);
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 12);
  d->EndScene();

  d->SetDepthStencilSurface(depth.get());
  // Binding a render target also resets the viewport to the whole surface, so a smaller viewport
  // set earlier is gone after sync.
  d->SetRenderTarget(0, colour.get());

  {
    // Locking for reading makes the driver finish what drew into it.
    surface_scoped_lock lock(targets_[1 - current_], D3DLOCK_READONLY);
    std::uint32_t first;
    std::memcpy(&first, lock.locked.pBits, sizeof first);
    (void)first;
  }
  // Indices run 0, 1, 0, so the target drawn now is the one locked on the next call.
  current_ = 1 - current_;
}

}  // namespace krel
