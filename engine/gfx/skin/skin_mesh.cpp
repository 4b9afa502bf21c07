/*
 * Converts a loaded hierarchy into a blended mesh split into bone groups, and draws those groups
 * with a palette the caller has computed. compute_palette turns a time into one matrix per bone;
 * draw sets the effect's shared parameters and passes ranges of groups to draw_groups, which loads
 * the world matrices and draws each subset. When some groups need too many bones for the hardware,
 * the tail of the group list is drawn from a system memory clone instead. A mesh holds no pose, so
 * one mesh can serve many holders.
 */
#include "engine/gfx/skin/skin_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/skin/mesh_hierarchy.h"

namespace krel {
namespace {

// D3DTS_WORLDMATRIX reaches 256 matrices.
constexpr std::size_t max_group_bones = 256;

// Releases the bone combination table on every way out of the constructor, including the throws.
struct buffer_holder {
  ID3DXBuffer* b = nullptr;
  ~buffer_holder() {
    if (b) b->Release();
  }
};

}  // namespace

skin_mesh::skin_mesh(dx9_device* device, const mesh_hierarchy& hierarchy, int palette_size, int build_flags) {
  indexed_ = (build_flags & skin_build_indexed) ? 1 : 0;
  buffer_holder table;
  DWORD influences = 0, count = 0;
  if (indexed_) {
    HRESULT hr = hierarchy.skin->ConvertToIndexedBlendedMesh(
        hierarchy.mesh, D3DXMESH_MANAGED, DWORD(palette_size), hierarchy.adjacency.data(), nullptr, nullptr,
        nullptr, &influences, &count, &table.b, &mesh_);
    if (FAILED(hr)) throw_hresult_error(hr, L"skin_mesh: failed to convert to indexed skin mesh");
  } else {
    HRESULT hr = hierarchy.skin->ConvertToBlendedMesh(hierarchy.mesh, D3DXMESH_MANAGED, hierarchy.adjacency.data(),
                                                      nullptr, nullptr, nullptr, &influences, &count, &table.b,
                                                      &mesh_);
    if (FAILED(hr)) throw_hresult_error(hr, L"skin_mesh: failed to convert to skin mesh (non-indexed)");
  }
  max_influences_ = int(influences);
  bones_ = hierarchy.bones;
  const auto* combos = static_cast<const D3DXBONECOMBINATION*>(table.b->GetBufferPointer());
  // This is the length of each BoneId array: the palette size after the indexed conversion, the
  // largest influence count after the other. Reading further would run past the array.
  const std::size_t slots = indexed_ ? std::size_t(palette_size) : std::size_t(influences);
  for (DWORD i = 0; i < count; ++i) {
    bone_group g;
    g.attribute = combos[i].AttribId;
    g.first_face = combos[i].FaceStart;
    g.face_count = combos[i].FaceCount;
    g.first_vertex = combos[i].VertexStart;
    g.vertex_count = combos[i].VertexCount;
    for (std::size_t k = 0; k < slots; ++k) {
      const DWORD id = combos[i].BoneId[k];
      // 0xFFFFFFFF marks an unused slot.
      if (id == 0xFFFFFFFFu) continue;
      g.skin_bones.push_back(int(id));
      // A skin bone without a frame in the list stays -1, so bones and skin_bones keep the same
      // length; drawing uses an identity matrix for it.
      int index = -1;
      for (std::size_t b = 0; b < bones_.size(); ++b)
        if (bones_[b].skin_bone == int(id)) {
          index = int(b);
          break;
        }
      g.bones.push_back(index);
    }
    groups_.push_back(std::move(g));
  }
  // A split at the end of the list means that no group needs the clone.
  sw_split_ = groups_.size();
  if (!indexed_ && (build_flags & skin_build_allow_software)) {
    D3DCAPS9 caps{};
    (*device)->GetDeviceCaps(&caps);
    // The split is the first group that reaches the device's limit, and everything after it goes
    // to the clone too, whatever its size. With a limit of 4 and groups of 2, 5 and 1 bones the
    // split is 1, and groups 1 and 2 are drawn from the clone.
    for (std::size_t i = 0; i < groups_.size(); ++i)
      if (groups_[i].skin_bones.size() >= caps.MaxVertexBlendMatrices) {
        sw_split_ = i;
        break;
      }
    if (sw_split_ < groups_.size()) {
      D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
      mesh_->GetDeclaration(decl);
      // The managed flag has to go because a mesh can lie in only one memory pool, and the clone
      // is to lie in system memory.
      const DWORD options =
          (mesh_->GetOptions() & ~DWORD(D3DXMESH_MANAGED)) | D3DXMESH_SOFTWAREPROCESSING | D3DXMESH_SYSTEMMEM;
      HRESULT hr = mesh_->CloneMesh(options, decl, device->device(), &sw_clone_);
      if (FAILED(hr)) {
        // The destructor does not run for an object whose constructor throws, so the mesh is
        // released by hand.
        mesh_->Release();
        mesh_ = nullptr;
        throw_hresult_error(hr, L"skin_mesh: failed to clone mesh for sw rendering");
      }
    }
  }
}

skin_mesh::~skin_mesh() {
  if (sw_clone_) sw_clone_->Release();
  if (mesh_) mesh_->Release();
}

// Comparison is case-sensitive, and name must not be null.
int skin_mesh::find_bone(const char* name) const {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return int(i);
  return -1;
}

void skin_mesh::compute_palette(const skin_mesh_handle& handle, float time, std::vector<D3DXMATRIX>& out) {
  skin_mesh_entry* entry = handle.get();
  const skin_mesh& mesh = *entry->mesh;
  // The remainder keeps the sign of the time: with a period of 2, a time of 7.5 gives 1.5 and -0.5
  // stays -0.5, which sampling clamps to the first key.
  const float period = entry->anim->period();
  // A period of 0 would make the remainder NaN.
  float t = period > 0 ? std::fmod(time, period) : 0.0f;
  // An infinite or NaN time has no usable remainder and would break the key search, so it poses at
  // 0.
  if (!std::isfinite(t)) t = 0;
  const std::size_t n = mesh.bones_.size();
  // Skeletons of up to 64 bones use the stack and need no allocation for the local matrices;
  // larger ones use the vector.
  std::array<D3DXMATRIX, 64> small;
  std::vector<D3DXMATRIX> large;
  D3DXMATRIX* local = small.data();
  if (n > small.size()) {
    large.resize(n);
    local = large.data();
  }
  compute_bone_pose(*entry->anim, t, local);
  compute_bone_palette(out, n, local, mesh.bones_);
}

void skin_mesh::draw_groups(dx9_device* device, const D3DXMATRIX& world, ID3DXEffect* effect,
                            const effect_handle& handle, const std::vector<D3DXMATRIX>& palette, ID3DXMesh* mesh,
                            std::size_t first, std::size_t end, const wchar_t* failure) const {
  D3DXMATRIX matrices[max_group_bones];
  for (std::size_t i = first; i < end; ++i) {
    const bone_group& g = groups_[i];
    // Caps the count at the size of the matrices array, which is also the number of world matrix
    // slots.
    const std::size_t count = std::min(g.bones.size(), max_group_bones);
    // A group no bone moves (unweighted vertices) stands at the world
    // matrix rather than at whatever the device held.
    effect->SetInt("weight_count", count ? INT(count) - 1 : 0);
    if (count == 0) D3DXMatrixIdentity(&matrices[0]);
    // Offset comes first: it takes a vertex from mesh space into the bone's space, and the palette
    // matrix then moves it to the posed place. An index of -1 or one beyond the palette still
    // fills its slot, so the later bones keep their places.
    for (std::size_t k = 0; k < count; ++k) {
      const int b = g.bones[k];
      if (b >= 0 && std::size_t(b) < palette.size())
        matrices[k] = bones_[std::size_t(b)].offset * palette[std::size_t(b)];
      else
        D3DXMatrixIdentity(&matrices[k]);
    }
    // weight_count is set before the passes start, because a parameter changed inside a begun pass
    // would need CommitChanges to take effect.
    effect_pass_scope passes(handle);
    for (; passes.pass_index < passes.pass_count; passes.next()) {
      // At least one matrix is set, so a group without bones gets identity x world in slot 0.
      for (std::size_t k = 0; k < std::max<std::size_t>(count, 1); ++k) {
        const D3DXMATRIX m = matrices[k] * world;
        (*device)->SetTransform(D3DTS_WORLDMATRIX(k), &m);
      }
      // The conversion renumbers the subsets by bone combination, so the group index is the subset
      // id. g.attribute holds the attribute id reported for the combination and is not used here.
      HRESULT hr = mesh->DrawSubset(DWORD(i));
      if (FAILED(hr)) throw_hresult_error(hr, failure);
    }
    passes.end();
  }
}

void skin_mesh::draw(const camera_matrices& camera, dx9_device* device, const D3DXMATRIX& world,
                     const effect_handle& effect_handle_in, const std::vector<D3DXMATRIX>& palette,
                     const skin_mesh_handle& handle, const texture_handle& texture) {
  const skin_mesh& self = *handle.get()->mesh;
  ID3DXEffect* effect = effect_handle_in.get();
  effect->SetMatrix("matrix_projection", &camera.projection);
  effect->SetMatrix("matrix_view", &camera.view);
  D3DXMATRIX tex1 = camera.inverse_view;
  // D3DX keeps the translation in the fourth row. With it cleared, the matrix turns view-space
  // directions into world space without moving them.
  tex1._41 = tex1._42 = tex1._43 = 0;
  effect->SetMatrix("matrix_tex1", &tex1);
  effect->SetTexture("tex_0", texture.get());
  // The two ranges meet at the split, so each group is drawn once; without a clone the first range
  // covers them all.
  const std::size_t hardware_end = self.sw_clone_ ? self.sw_split_ : self.groups_.size();
  self.draw_groups(device, world, effect, effect_handle_in, palette, self.mesh_, 0, hardware_end,
                   L"Failed to draw skinned mesh subset");
  if (self.sw_clone_) {
    // Only a mixed device may switch; elsewhere the clone is drawn the way
    // the device processes every vertex.
    const bool mixed = device->mixed_vertex_processing();
    if (mixed) (*device)->SetSoftwareVertexProcessing(TRUE);
    self.draw_groups(device, world, effect, effect_handle_in, palette, self.sw_clone_, self.sw_split_,
                     self.groups_.size(), L"Failed to draw skinned mesh subset (sw)");
    // Returns the device to hardware processing for the draws that follow.
    if (mixed) (*device)->SetSoftwareVertexProcessing(FALSE);
  }
}

}  // namespace krel
