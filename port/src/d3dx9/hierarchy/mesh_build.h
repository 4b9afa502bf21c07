#pragma once
// One mesh of a .x file in its frame's own space, with what the hierarchy
// loader hands to the allocator beside it.
#include <string>
#include <vector>

#include "d3dx9/xfile/xfile.h"
#include "port/d3dx9anim.h"

namespace port::d3dx {

struct built_mesh {
  ID3DXMesh* mesh = nullptr;             // owned reference
  ID3DXSkinInfo* skin = nullptr;         // owned reference, null without skin weights
  std::vector<DWORD> adjacency;          // three per face
  std::vector<D3DXMATERIAL> materials;   // texture names point into texture_names
  std::vector<std::string> texture_names;
  std::vector<D3DXEFFECTINSTANCE> effects;
  built_mesh() = default;
  built_mesh(const built_mesh&) = delete;
  built_mesh& operator=(const built_mesh&) = delete;
  ~built_mesh();
};

HRESULT build_mesh(const xfile::mesh& m, DWORD options, IDirect3DDevice9* device, built_mesh& out,
                   std::string& error);

}  // namespace port::d3dx
