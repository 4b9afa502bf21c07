// Frame hierarchies from text .x files through the caller's allocator, and
// the file's animation sets behind an animation controller.
#include <cstring>

#include "d3dx9/anim/anim_impl.h"
#include "d3dx9/hierarchy/mesh_build.h"
#include "d3dx9/hierarchy/load_hierarchy.h"

namespace port::d3dx {
namespace {

// Written only when a load fails, so a later success leaves the old text in place.
thread_local std::string last_error;

// Carries the settings of one load through the recursion. The walk stops at the first failure, so
// error describes that one.
struct builder {
  DWORD options;
  IDirect3DDevice9* device;
  ID3DXAllocateHierarchy* allocator;
  std::string error;

  // Builds a mesh and passes it to the allocator. The local b releases its mesh and skin and drops
  // its arrays on return, so the allocator has to take its own references and copies of what it
  // keeps.
  HRESULT container(const xfile::mesh& m, LPD3DXMESHCONTAINER* out) {
    built_mesh b;
    HRESULT hr = build_mesh(m, options, device, b, error);
    if (FAILED(hr)) return hr;
    D3DXMESHDATA data{};
    data.Type = D3DXMESHTYPE_MESH;
    data.pMesh = b.mesh;
    hr = allocator->CreateMeshContainer(m.name.c_str(), &data, b.materials.empty() ? nullptr : b.materials.data(),
                                        b.effects.empty() ? nullptr : b.effects.data(), DWORD(b.materials.size()),
                                        b.adjacency.data(), b.skin, out);
    if (FAILED(hr)) error = "the allocator refused mesh '" + m.name + "'";
    return hr;
  }

  // A frame with its meshes and children; on failure what was made is
  // already linked under *out, so the caller frees it with the tree.
  HRESULT frame(const xfile::frame& f, LPD3DXFRAME* out) {
    *out = nullptr;
    HRESULT hr = allocator->CreateFrame(f.name.c_str(), out);
    // Success with a null frame is also treated as a failure, because the lines below write
    // through the pointer.
    if (FAILED(hr) || !*out) {
      error = "the allocator refused frame '" + f.name + "'";
      *out = nullptr;
      return FAILED(hr) ? hr : E_FAIL;
    }
    std::memcpy(&(*out)->TransformationMatrix, f.transform.data(), sizeof(D3DXMATRIX));
    // link holds the address of the slot for the next container, which keeps the file's mesh order
    // without walking the list.
    LPD3DXMESHCONTAINER* link = &(*out)->pMeshContainer;
    for (const auto& m : f.meshes) {
      LPD3DXMESHCONTAINER c = nullptr;
      hr = container(m, &c);
      if (FAILED(hr)) return hr;
      // An allocator may succeed without making a container; that mesh is left out and the chain
      // goes on from the same slot.
      if (!c) continue;
      *link = c;
      link = &c->pNextMeshContainer;
    }
    return children(f.children, &(*out)->pFrameFirstChild);
  }

  // Builds a list of siblings in file order. A new frame is linked before its result is checked,
  // so a frame that failed halfway is still reachable for freeing. After a success made is not
  // null, since frame turns that case into an error.
  HRESULT children(const std::vector<xfile::frame>& list, LPD3DXFRAME* first) {
    LPD3DXFRAME* link = first;
    for (const auto& c : list) {
      LPD3DXFRAME made = nullptr;
      HRESULT hr = frame(c, &made);
      *link = made;
      if (FAILED(hr)) return hr;
      link = &made->pFrameSibling;
    }
    return D3D_OK;
  }
};

D3DXKEY_QUATERNION quaternion_key(float time, const std::vector<float>& v) {
  // The file writes (w, x, y, z); the key keeps the same quaternion.
  return {time, D3DXQUATERNION(v[1], v[2], v[3], v[0])};
}

// Makes one looping set per animation set of the file. The keys of an animation are sorted by type
// into separate rotation, scale and translation tracks.
ID3DXAnimationController* make_controller(const xfile::scene& scene) {
  std::vector<ID3DXAnimationSet*> sets;
  for (const auto& s : scene.animation_sets) {
    std::vector<keyframed_set_impl::animation> anims;
    for (const auto& a : s.animations) {
      keyframed_set_impl::animation out;
      // The name of the target frame comes first, since that is what ties an animation to the
      // hierarchy; the animation's own name is the fallback.
      out.name = a.frame.empty() ? a.name : a.frame;
      for (const auto& k : a.keys)
        for (std::size_t i = 0; i < k.times.size(); ++i) {
          const float t = float(k.times[i]);
          const auto& v = k.values[i];
          // Type 0 is a rotation, 1 a scale, 2 a translation and 4 a whole matrix. Keys of other
          // types are dropped.
          if (k.type == 0) {
            out.rotation.push_back(quaternion_key(t, v));
          } else if (k.type == 1) {
            out.scale.push_back({t, D3DXVECTOR3(v[0], v[1], v[2])});
          } else if (k.type == 2) {
            out.translation.push_back({t, D3DXVECTOR3(v[0], v[1], v[2])});
          } else if (k.type == 4) {
            // A matrix key becomes a scale, rotation and translation key at
            // its time; the rotation is written in the file's convention.
            D3DXMATRIX m;
            std::memcpy(&m, v.data(), sizeof m);
            D3DXVECTOR3 sc, tr;
            D3DXQUATERNION q;
            // A matrix that cannot be decomposed, such as one with a zero scale, keeps only its
            // translation, which is in the fourth row.
            if (FAILED(D3DXMatrixDecompose(&sc, &q, &tr, &m))) {
              sc = D3DXVECTOR3(1, 1, 1);
              D3DXQuaternionIdentity(&q);
              tr = D3DXVECTOR3(m._41, m._42, m._43);
            }
            out.scale.push_back({t, sc});
            // Negating x, y and z inverts a unit quaternion. A quarter turn about z, (0, 0, 0.707,
            // 0.707), is stored as (0, 0, -0.707, 0.707).
            out.rotation.push_back({t, D3DXQUATERNION(-q.x, -q.y, -q.z, q.w)});
            out.translation.push_back({t, tr});
          }
        }
      anims.push_back(std::move(out));
    }
    // Sets from files loop.
    sets.push_back(new keyframed_set_impl(s.name, double(scene.ticks_per_second), D3DXPLAY_LOOP, std::move(anims)));
  }
  return new animation_controller_impl(std::move(sets));
}

}  // namespace

const std::string& last_hierarchy_error() { return last_error; }

HRESULT load_hierarchy_from_x(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                              LPD3DXALLOCATEHIERARCHY allocator, LPD3DXFRAME* root,
                              LPD3DXANIMATIONCONTROLLER* controller) {
  // The outputs are cleared before the arguments are checked, so a failing load leaves null in
  // whichever pointers were given.
  if (root) *root = nullptr;
  if (controller) *controller = nullptr;
  if (!data || !bytes || !allocator || !root) {
    last_error = "no data, allocator or root pointer";
    return D3DERR_INVALIDCALL;
  }
  xfile::scene scene;
  std::string err;
  if (!xfile::load_scene(static_cast<const char*>(data), bytes, scene, err)) {
    last_error = err;
    return D3DXERR_INVALIDDATA;
  }
  // Meshes outside every frame hang under an unnamed frame of their own.
  std::vector<xfile::frame> top = scene.frames;
  if (!scene.meshes.empty()) {
    xfile::frame loose;
    loose.meshes = scene.meshes;
    // The unnamed frame goes in front, which makes it the returned root, with the file's own
    // frames as its siblings.
    top.insert(top.begin(), std::move(loose));
  }
  if (top.empty()) {
    last_error = "the file holds no frame and no mesh";
    return D3DXERR_LOADEDMESHASNODATA;
  }
  builder b{options, device, allocator, {}};
  LPD3DXFRAME first = nullptr;
  // The top frames form one sibling list, and the root handed back is its first member.
  HRESULT hr = b.children(top, &first);
  if (FAILED(hr)) {
    // What was built before the failure is freed by the same allocator that made it.
    if (first) D3DXFrameDestroy(first, allocator);
    last_error = b.error;
    return hr;
  }
  // The controller is made last, so the failure paths above have none to release. A file without
  // animation sets leaves it null.
  if (controller && !scene.animation_sets.empty()) *controller = make_controller(scene);
  *root = first;
  return D3D_OK;
}

}  // namespace port::d3dx

// The public entry insists on a device, while the loader behind it accepts null. The user data
// callbacks are not used.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                                           LPD3DXALLOCATEHIERARCHY allocator, LPD3DXLOADUSERDATA,
                                           LPD3DXFRAME* root, LPD3DXANIMATIONCONTROLLER* controller) {
  if (!device) return D3DERR_INVALIDCALL;
  return port::d3dx::load_hierarchy_from_x(data, bytes, options, device, allocator, root, controller);
}

HRESULT D3DXFrameDestroy(LPD3DXFRAME root, LPD3DXALLOCATEHIERARCHY allocator) {
  if (!root || !allocator) return D3DERR_INVALIDCALL;
  // Siblings iteratively, children recursively: long sibling lists do not
  // deepen the stack.
  for (LPD3DXFRAME f = root; f;) {
    // The sibling is read first because the frame is gone after DestroyFrame. Children and
    // containers go before their frame, as the pointers to them are stored in it.
    LPD3DXFRAME next = f->pFrameSibling;
    if (f->pFrameFirstChild) D3DXFrameDestroy(f->pFrameFirstChild, allocator);
    for (LPD3DXMESHCONTAINER c = f->pMeshContainer; c;) {
      LPD3DXMESHCONTAINER n = c->pNextMeshContainer;
      allocator->DestroyMeshContainer(c);
      c = n;
    }
    allocator->DestroyFrame(f);
    f = next;
  }
  return D3D_OK;
}

// Searches depth first: a frame, then all below it, then its next sibling, so the first match in
// that order wins. The comparison is case-sensitive, and a null name finds the first frame without
// a name.
LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* root, LPCSTR name) {
  for (const D3DXFRAME* f = root; f; f = f->pFrameSibling) {
    if (f->Name && name && std::strcmp(f->Name, name) == 0) return const_cast<LPD3DXFRAME>(f);
    if (!f->Name && !name) return const_cast<LPD3DXFRAME>(f);
    if (LPD3DXFRAME c = D3DXFrameFind(f->pFrameFirstChild, name)) return c;
  }
  return nullptr;
}
