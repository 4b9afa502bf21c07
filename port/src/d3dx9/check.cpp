#include "port/d3dx9_check.h"

#include "d3dx9/effect/effect_desc.h"
#include "d3dx9/mesh/load_x.h"
#include "d3dx9/xfile/xfile.h"

namespace port::d3dx {

bool check_x_file(const void* data, std::size_t size, std::string* error) {
  xfile::scene scene;
  std::string err;
  if (!xfile::load_scene(static_cast<const char*>(data), size, scene, err)) {
    if (error) *error = err;
    return false;
  }
  // The mesh is built too, as D3DXLoadMeshFromXInMemory would (no device).
  ID3DXMesh* mesh = nullptr;
  HRESULT hr = load_mesh_from_x(data, DWORD(size), D3DXMESH_SYSTEMMEM, nullptr, nullptr, nullptr, nullptr, nullptr,
                                &mesh, error);
  if (mesh) mesh->Release();
  return SUCCEEDED(hr) || hr == D3DXERR_LOADEDMESHASNODATA;
}

bool check_effect_source(const void* data, std::size_t size, std::string* error) {
  fx::pp_result pp;
  fx::effect_desc desc;
  std::string err;
  bool ok = fx::preprocess(static_cast<const char*>(data), size, "effect", {}, nullptr, pp, err) &&
            fx::parse_effect(std::move(pp), desc, err);
  if (!ok && error) *error = err;
  return ok;
}

}  // namespace port::d3dx
