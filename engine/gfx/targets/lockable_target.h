#pragma once
// A 2 x 2 A8R8G8B8 render target the CPU can lock, for reading back what
// the GPU has finished.
#include "port/d3d9.h"

namespace krel {

class dx9_device;

// Owned by the caller; a refused creation throws.
IDirect3DSurface9* new_lockable_target(dx9_device& device);

}  // namespace krel
