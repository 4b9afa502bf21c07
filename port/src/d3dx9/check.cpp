#include "port/d3dx9_check.h"

#include <cstring>

#include "d3dx9/effect/effect_desc.h"
#include "d3dx9/hierarchy/load_hierarchy.h"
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

namespace {

// Plain frames and containers that keep the mesh and skin they are given.
struct check_allocator final : ID3DXAllocateHierarchy {
  static char* name_copy(LPCSTR name) {
    const std::size_t n = name ? std::strlen(name) : 0;
    char* out = new char[n + 1];
    if (n) std::memcpy(out, name, n);
    out[n] = 0;
    return out;
  }
  HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* frame) override {
    *frame = new D3DXFRAME{};
    (*frame)->Name = name_copy(name);
    return S_OK;
  }
  HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL*, const D3DXEFFECTINSTANCE*,
                              DWORD, const DWORD* adjacency, ID3DXSkinInfo* skin,
                              LPD3DXMESHCONTAINER* out) override {
    auto* c = new D3DXMESHCONTAINER{};
    c->Name = name_copy(name);
    c->MeshData = *data;
    data->pMesh->AddRef();
    const std::size_t n = std::size_t(data->pMesh->GetNumFaces()) * 3;
    c->pAdjacency = new DWORD[n];
    std::memcpy(c->pAdjacency, adjacency, n * sizeof(DWORD));
    c->pSkinInfo = skin;
    if (skin) skin->AddRef();
    *out = c;
    return S_OK;
  }
  HRESULT DestroyFrame(LPD3DXFRAME frame) override {
    delete[] frame->Name;
    delete frame;
    return S_OK;
  }
  HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER c) override {
    delete[] c->Name;
    delete[] c->pAdjacency;
    c->MeshData.pMesh->Release();
    if (c->pSkinInfo) c->pSkinInfo->Release();
    delete c;
    return S_OK;
  }
};

void convert_skins(const D3DXFRAME* f) {
  for (; f; f = f->pFrameSibling) {
    for (const D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer) {
      if (!c->pSkinInfo) continue;
      for (int indexed = 0; indexed < 2; ++indexed) {
        ID3DXMesh* out = nullptr;
        ID3DXBuffer* combos = nullptr;
        DWORD influences = 0, count = 0;
        if (indexed)
          c->pSkinInfo->ConvertToIndexedBlendedMesh(c->MeshData.pMesh, D3DXMESH_SYSTEMMEM, 30, c->pAdjacency, nullptr,
                                                    nullptr, nullptr, &influences, &count, &combos, &out);
        else
          c->pSkinInfo->ConvertToBlendedMesh(c->MeshData.pMesh, D3DXMESH_SYSTEMMEM, c->pAdjacency, nullptr, nullptr,
                                             nullptr, &influences, &count, &combos, &out);
        if (out) out->Release();
        if (combos) combos->Release();
      }
    }
    convert_skins(f->pFrameFirstChild);
  }
}

void read_keys(ID3DXAnimationController* controller) {
  for (UINT s = 0; s < controller->GetNumAnimationSets(); ++s) {
    ID3DXAnimationSet* set = nullptr;
    if (FAILED(controller->GetAnimationSet(s, &set))) continue;
    ID3DXKeyframedAnimationSet* keyed = nullptr;
    if (SUCCEEDED(set->QueryInterface(IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyed)))) {
      for (UINT a = 0; a < keyed->GetNumAnimations(); ++a) {
        D3DXVECTOR3 sc, tr;
        D3DXQUATERNION q;
        keyed->GetSRT(keyed->GetPeriodicPosition(0.5), a, &sc, &q, &tr);
        D3DXKEY_QUATERNION k{};
        for (UINT i = 0; i < keyed->GetNumRotationKeys(a); ++i) keyed->GetRotationKey(a, i, &k);
      }
      keyed->Release();
    }
    set->Release();
  }
}

}  // namespace

bool check_x_hierarchy(const void* data, std::size_t size, std::string* error) {
  check_allocator allocator;
  LPD3DXFRAME root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  HRESULT hr = load_hierarchy_from_x(data, DWORD(size), D3DXMESH_SYSTEMMEM, nullptr, &allocator, &root, &controller);
  if (FAILED(hr)) {
    if (error) *error = last_hierarchy_error();
    return false;
  }
  convert_skins(root);
  if (controller) {
    read_keys(controller);
    controller->Release();
  }
  D3DXFrameDestroy(root, &allocator);
  return true;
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
