#pragma once
// Static meshes from .x files (folder + name + ".x"), turned left-handed and
// optimised; any failure gives the loader's placeholder mesh.
#include <string>

#include "engine/core/resources/resource_loader.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

// Negates z of the position and normal (FLOAT3, stream 0, usage index 0)
// of every vertex and reverses every triangle's winding. The adjacency, when
// given (three entries per face), is brought along: a face's edges run the
// other way after the flip, so its first and third entries change places.
HRESULT flip_mesh_handedness(ID3DXMesh* mesh, DWORD* adjacency);

class static_mesh_loader final : public resource_loader<ID3DXMesh> {
 public:
  static_mesh_loader(dx9_device* device, std::wstring folder);
  ~static_mesh_loader() override;
  // flags bit 0: a system-memory mesh, else a managed one.
  ID3DXMesh* load(const std::wstring& name, int flags) override;

 private:
  ID3DXMesh* err_mesh_ = nullptr;
  dx9_device* device_;
  std::wstring folder_;
};

}  // namespace krel
