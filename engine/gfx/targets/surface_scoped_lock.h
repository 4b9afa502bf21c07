#pragma once
// Locks a whole surface for one scope.
#include "port/d3d9.h"

namespace krel {

class surface_scoped_lock {
 public:
  // A refused lock throws.
  surface_scoped_lock(IDirect3DSurface9* surface, DWORD flags);
  ~surface_scoped_lock();
  surface_scoped_lock(const surface_scoped_lock&) = delete;
  surface_scoped_lock& operator=(const surface_scoped_lock&) = delete;

  D3DLOCKED_RECT locked{};
  IDirect3DSurface9* surface;
};

}  // namespace krel
