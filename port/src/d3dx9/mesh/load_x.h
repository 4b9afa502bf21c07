#pragma once
#include <string>

#include "port/d3dx9mesh.h"

namespace port::d3dx {
// D3DXLoadMeshFromXInMemory with the reason of a failure in *error; device
// may be null for a mesh that is only computed on.
HRESULT load_mesh_from_x(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                         ID3DXBuffer** materials, ID3DXBuffer** effect_instances, DWORD* material_count,
                         ID3DXMesh** mesh, std::string* error);
// The reason the last failing .x load on this thread gave.
const std::string& last_x_error();
}  // namespace port::d3dx
