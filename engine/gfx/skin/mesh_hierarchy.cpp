/*
 * Loads an .x file held in memory into D3DX frames, then reduces them to the mesh, skin
 * information, controller and flat bone list of a mesh_hierarchy. The allocator builds frames and
 * containers while D3DX parses; afterwards the rotation keys are adjusted, the tree is flattened,
 * frames of no use are pruned and the rest are linked to the skin by name. The frame tree lives
 * only as long as the load, so whatever the result keeps from it is referenced or copied before
 * the function returns.
 */
#include "engine/gfx/skin/mesh_hierarchy.h"

#include <cstring>
#include <string>

#include "engine/core/log/log.h"

namespace krel {
namespace {

// A null name becomes an empty string, so frame names can be read without a check. The array comes
// from new[] and belongs to the frame or container, whose destroy operation frees it with
// delete[].
char* copy_name(LPCSTR name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  char* out = new char[n + 1];
  if (n) std::memcpy(out, name, n);
  out[n] = 0;
  return out;
}

struct flat_frame {
  const D3DXFRAME* frame;
  int parent;
};

// Depth first: a frame, then its children, then its siblings.
void flatten(const D3DXFRAME* f, int parent, std::vector<flat_frame>& out) {
  for (; f; f = f->pFrameSibling) {
    out.push_back({f, parent});
    // out.size() - 1 is the index of the frame just pushed, taken before the recursion adds more.
    // Root A with children B and C, and D below B, gives A, B, D, C with parents -1, 0, 1, 0.
    flatten(f->pFrameFirstChild, int(out.size()) - 1, out);
  }
}

D3DXMESHCONTAINER* skinned_container(const D3DXFRAME* f) {
  for (D3DXMESHCONTAINER* c = f->pMeshContainer; c; c = c->pNextMeshContainer)
    if (c->pSkinInfo) return c;
  return nullptr;
}

// Sets the keys of every rotation track so that neighbours lie in the same
// hemisphere: the per-component interpolation of poses then never takes the
// long way round.
void make_rotations_continuous(ID3DXAnimationController* controller) {
  // The keys are changed inside the controller's own sets, so this has to run before
  // make_skel_anim copies them.
  const UINT sets = controller->GetNumAnimationSets();
  KREL_LOG(log_debug(), "anim sets: " << sets);
  for (UINT s = 0; s < sets; ++s) {
    ID3DXAnimationSet* set = nullptr;
    if (FAILED(controller->GetAnimationSet(s, &set)) || !set) continue;
    KREL_LOG(log_debug(), "  set '" << set->GetName() << "', period: " << set->GetPeriod());
    ID3DXKeyframedAnimationSet* keyed = nullptr;
    if (SUCCEEDED(set->QueryInterface(IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyed)))) {
      for (UINT a = 0; a < keyed->GetNumAnimations(); ++a) {
        const UINT n = keyed->GetNumRotationKeys(a);
        D3DXKEY_QUATERNION previous{};
        for (UINT k = 0; k < n; ++k) {
          D3DXKEY_QUATERNION key{};
          keyed->GetRotationKey(a, k, &key);
          // q and -q are the same rotation, so flipping the sign changes only the path between
          // keys, not the pose at a key.
          if (k > 0 && D3DXQuaternionDot(&key.Value, &previous.Value) <= 0) {
            key.Value = D3DXQUATERNION(-key.Value.x, -key.Value.y, -key.Value.z, -key.Value.w);
            keyed->SetRotationKey(a, k, &key);
          }
          // The key is kept after a flip, so the sign carries on down the track. Looking at w
          // alone, 1, -0.9, -0.8 becomes 1, 0.9, 0.8; compared with the unflipped -0.9, the third
          // key would have stayed negative.
          previous = key;
        }
      }
      keyed->Release();
    }
    set->Release();
  }
}

// Frees the frames on every way out of the load. It must be declared after the allocator it refers
// to, so that it is destroyed first.
struct frame_tree {
  frame_allocator& allocator;
  D3DXFRAME* root = nullptr;
  ~frame_tree() {
    if (root) D3DXFrameDestroy(root, &allocator);
  }
};

}  // namespace

mesh_hierarchy::~mesh_hierarchy() {
  if (skin) skin->Release();
  if (mesh) mesh->Release();
  if (controller) controller->Release();
}

HRESULT frame_allocator::CreateFrame(LPCSTR name, LPD3DXFRAME* new_frame) {
  if (!new_frame) return E_FAIL;
  auto* f = new D3DXFRAME{};
  f->Name = copy_name(name);
  D3DXMatrixIdentity(&f->TransformationMatrix);
  *new_frame = f;
  return S_OK;
}

HRESULT frame_allocator::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* mesh_data, const D3DXMATERIAL*,
                                             const D3DXEFFECTINSTANCE*, DWORD, const DWORD*,
                                             ID3DXSkinInfo* skin_info, LPD3DXMESHCONTAINER* new_mesh_container) {
  if (!new_mesh_container) return E_FAIL;
  *new_mesh_container = nullptr;
  if (!mesh_data || mesh_data->Type != D3DXMESHTYPE_MESH || !mesh_data->pMesh) return E_FAIL;
  ID3DXMesh* mesh = mesh_data->pMesh;
  IDirect3DDevice9* device = nullptr;
  if (SUCCEEDED(mesh->GetDevice(&device)) && device) device->Release();
  auto* c = new D3DXMESHCONTAINER{};
  c->Name = copy_name(name);
  c->MeshData.Type = D3DXMESHTYPE_MESH;
  c->MeshData.pMesh = mesh;
  // The container holds a reference of its own, which DestroyMeshContainer gives back.
  mesh->AddRef();
  // The given adjacency may not be welded the same way: make our own.
  c->pAdjacency = new DWORD[std::size_t(mesh->GetNumFaces()) * 3];
  if (FAILED(mesh->GenerateAdjacency(1e-6f, c->pAdjacency))) {
    // Works on a half-filled container: the skin pointer is still null from the value
    // initialisation, and the name, adjacency and mesh reference are already in place.
    DestroyMeshContainer(c);
    return E_FAIL;
  }
  c->pSkinInfo = skin_info;
  if (skin_info) skin_info->AddRef();
  *new_mesh_container = c;
  return S_OK;
}

HRESULT frame_allocator::DestroyFrame(LPD3DXFRAME frame) {
  if (!frame) return S_OK;
  delete[] frame->Name;
  delete frame;
  return S_OK;
}

HRESULT frame_allocator::DestroyMeshContainer(LPD3DXMESHCONTAINER container) {
  if (!container) return S_OK;
  delete[] container->Name;
  delete[] container->pAdjacency;
  if (container->MeshData.pMesh) container->MeshData.pMesh->Release();
  if (container->pSkinInfo) container->pSkinInfo->Release();
  delete container;
  return S_OK;
}

std::unique_ptr<mesh_hierarchy> load_mesh_hierarchy(byte_range contents, IDirect3DDevice9* device) {
  frame_allocator allocator;
  frame_tree tree{allocator};
  ID3DXAnimationController* controller = nullptr;
  HRESULT hr = D3DXLoadMeshHierarchyFromXInMemory(contents.first, DWORD(contents.second - contents.first),
                                                  D3DXMESH_MANAGED, device, &allocator, nullptr, &tree.root,
                                                  &controller);
  if (FAILED(hr) || !tree.root) {
    KREL_LOG(log_error(), "failed to load the frame hierarchy (" << hr << ")");
    // Nothing owns the controller yet at this point; from the assignment to out->controller on,
    // the destructor of mesh_hierarchy releases it on the later failures.
    if (controller) controller->Release();
    return nullptr;
  }
  auto out = std::make_unique<mesh_hierarchy>();
  out->controller = controller;
  if (!controller) {
    KREL_LOG(log_error(), "no animation controller");
    return nullptr;
  }
  make_rotations_continuous(controller);

  std::vector<flat_frame> frames;
  flatten(tree.root, -1, frames);

  // Every frame is searched: exported files put the mesh below a frame
  // that has none.
  D3DXMESHCONTAINER* skinned = nullptr;
  for (const auto& f : frames)
    if ((skinned = skinned_container(f.frame))) break;
  if (!skinned) {
    KREL_LOG(log_error(), "no frame with skin mesh");
    return nullptr;
  }
  ID3DXSkinInfo* skin = skinned->pSkinInfo;

  struct entry {
    bone b;
    bool is_bone = false;
  };
  std::vector<entry> list;
  list.reserve(frames.size());
  for (const auto& f : frames) {
    entry e;
    e.b.name = f.frame->Name ? f.frame->Name : "";
    D3DXMatrixIdentity(&e.b.offset);
    e.b.parent = f.parent;
    // A frame counts as a bone when its name equals one of the skin's bone names. The match is by
    // exact text, and frames sharing such a name are all marked.
    for (DWORD i = 0; i < skin->GetNumBones(); ++i)
      if (const char* n = skin->GetBoneName(i); n && e.b.name == n) e.is_bone = true;
    list.push_back(std::move(e));
  }
  // From the end: a frame that is no bone and has no children left goes,
  // so chains of non-bone frames without bones below them disappear.
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    if (list[std::size_t(i)].is_bone) continue;
    // Children always sit at higher indices, so only the rest of the list is searched. Going
    // backwards lets a parent lose its last child before its own turn: with A, bone B below A, C
    // below A and D below C, D goes first, then C, while A stays because of B.
    bool has_child = false;
    for (std::size_t j = std::size_t(i) + 1; j < list.size() && !has_child; ++j) has_child = list[j].b.parent == i;
    if (has_child) continue;
    list.erase(list.begin() + i);
    // Indices above the gap move down by one: after erasing 4, a parent of 6 becomes 5. No entry
    // can have i itself as parent, since it was just found childless.
    for (auto& e : list)
      if (e.b.parent > i) --e.b.parent;
  }
  // Linking waits until the pruning is done. Only the first frame of a name gets the skin index
  // and the offset matrix; a later one of the same name keeps -1 and identity.
  for (DWORD i = 0; i < skin->GetNumBones(); ++i) {
    const char* n = skin->GetBoneName(i);
    for (auto& e : list)
      if (n && e.b.name == n) {
        e.b.skin_bone = int(i);
        e.b.offset = *skin->GetBoneOffsetMatrix(i);
        break;
      }
  }
  for (auto& e : list) out->bones.push_back(std::move(e.b));

  out->skin = skin;
  // The tree's destructor releases the containers, so the skin and the mesh need references of
  // their own, and the adjacency array is copied.
  skin->AddRef();
  out->mesh = skinned->MeshData.pMesh;
  out->mesh->AddRef();
  out->adjacency.assign(skinned->pAdjacency, skinned->pAdjacency + std::size_t(out->mesh->GetNumFaces()) * 3);
  return out;
}

}  // namespace krel
