#pragma once
#include <string>

#include "port/d3dx9anim.h"

namespace port::d3dx {
// D3DXLoadMeshHierarchyFromXInMemory; device may be null for meshes that
// are only computed on.
HRESULT load_hierarchy_from_x(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                              LPD3DXALLOCATEHIERARCHY allocator, LPD3DXFRAME* root,
                              LPD3DXANIMATIONCONTROLLER* controller);
// Why the last failing hierarchy load on this thread failed.
const std::string& last_hierarchy_error();
}  // namespace port::d3dx
