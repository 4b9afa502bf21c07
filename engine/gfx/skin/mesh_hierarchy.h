#pragma once
// A skinned .x file loaded through D3DX's frame hierarchy and reduced to
// what a skinned mesh needs: the skinned frame's mesh, adjacency and skin
// information, the animation controller and a flat bone list.
#include <memory>
#include <vector>

#include "engine/core/data/data_blob.h"
#include "engine/gfx/skin/bone.h"
#include "port/d3dx9.h"

namespace krel {

struct mesh_hierarchy {
  mesh_hierarchy() = default;
  mesh_hierarchy(const mesh_hierarchy&) = delete;
  mesh_hierarchy& operator=(const mesh_hierarchy&) = delete;
  ~mesh_hierarchy();  // drops the references below

  ID3DXSkinInfo* skin = nullptr;
  ID3DXMesh* mesh = nullptr;
  ID3DXAnimationController* controller = nullptr;
  std::vector<bone> bones;
  std::vector<DWORD> adjacency;  // three per face of mesh
};

// The frame allocator: frames and mesh containers that own their names,
// plain meshes only, adjacency generated afresh, materials dropped. Its
// destroy operations release what the containers hold.
class frame_allocator final : public ID3DXAllocateHierarchy {
 public:
  HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* new_frame) override;
  HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* mesh_data, const D3DXMATERIAL* materials,
                              const D3DXEFFECTINSTANCE* effect_instances, DWORD material_count,
                              const DWORD* adjacency, ID3DXSkinInfo* skin_info,
                              LPD3DXMESHCONTAINER* new_mesh_container) override;
  HRESULT DestroyFrame(LPD3DXFRAME frame) override;
  HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER mesh_container) override;
  ~frame_allocator() = default;
};

// Null when the file cannot be read, has no animation or no skinned frame
// (each logged on "error").
std::unique_ptr<mesh_hierarchy> load_mesh_hierarchy(byte_range contents, IDirect3DDevice9* device);

}  // namespace krel
