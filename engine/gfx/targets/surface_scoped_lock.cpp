/*
 * Pairs LockRect in the constructor with UnlockRect in the destructor. A constructor that throws
 * runs no destructor, so a refused lock is not unlocked.
 */
#include "engine/gfx/targets/surface_scoped_lock.h"

#include "engine/gfx/device/hresult_error.h"

namespace krel {

surface_scoped_lock::surface_scoped_lock(IDirect3DSurface9* s, DWORD flags) : surface(s) {
  const HRESULT hr = surface->LockRect(&locked, nullptr, flags);
  if (FAILED(hr)) throw_hresult_error(hr, L"surface_scoped_lock: whole surface lock failed");
}

surface_scoped_lock::~surface_scoped_lock() { surface->UnlockRect(); }

}  // namespace krel
