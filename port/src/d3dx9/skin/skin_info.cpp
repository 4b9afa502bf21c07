// Bones, their influences and software skinning.
#include <algorithm>
#include <cstring>
#include <new>

#include "d3dx9/skin/skin_info_impl.h"

const IID IID_ID3DXSkinInfo = {0x11eaa540, 0xf9a6, 0x4d49, {0xae, 0x6a, 0xe1, 0x92, 0x21, 0xf7, 0x0c, 0xc4}};

namespace port::d3dx {

// Returns null in three cases: the vertex format has no declaration, there are more than 65535
// bones, or the allocation fails. The format is tried here so that GetDeclaration and
// UpdateSkinnedMesh can rebuild the same declaration later. Offsets start as identity, so a bone
// whose matrix is never set adds no transform of its own.
skin_info_impl* skin_info_impl::create(DWORD vertices, DWORD fvf, DWORD bones) {
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return nullptr;
  if (bones > 0xFFFF) return nullptr;
  auto* s = new (std::nothrow) skin_info_impl();
  if (!s) return nullptr;
  s->vertices_ = vertices;
  s->fvf_ = fvf;
  s->bones_.resize(bones);
  for (auto& b : s->bones_) D3DXMatrixIdentity(&b.offset);
  return s;
}

bool skin_info_impl::accepts(REFIID riid) const { return riid == IID_ID3DXSkinInfo; }

// Replaces the bone's earlier influences instead of adding to them. The indices are checked before
// either list is touched, so a refused call leaves the bone as it was. A count of 0 clears the
// bone and may come with null pointers. A vertex listed twice is stored twice.
HRESULT skin_info_impl::SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) {
  if (bone >= bones_.size() || (count && (!vertices || !weights))) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < count; ++i)
    if (vertices[i] >= vertices_) return D3DERR_INVALIDCALL;
  bones_[bone].vertices.assign(vertices, vertices + count);
  bones_[bone].weights.assign(weights, weights + count);
  return D3D_OK;
}

DWORD skin_info_impl::GetNumBoneInfluences(DWORD bone) {
  return bone < bones_.size() ? DWORD(bones_[bone].vertices.size()) : 0;
}

// No array size is passed in: both arrays need room for GetNumBoneInfluences(bone) entries.
HRESULT skin_info_impl::GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) {
  if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
  const auto& b = bones_[bone];
  std::copy(b.vertices.begin(), b.vertices.end(), vertices);
  std::copy(b.weights.begin(), b.weights.end(), weights);
  return D3D_OK;
}

// Turns the per-bone lists round into per-vertex ones. If bone 0 holds vertex 5 at 0.25 and bone 2
// holds it at 0.75, out[5] becomes {(0, 0.25), (2, 0.75)}, in rising bone order. The table is
// rebuilt on each call, so fetch it once before a loop.
std::vector<std::vector<std::pair<DWORD, float>>> skin_info_impl::influences() const {
  std::vector<std::vector<std::pair<DWORD, float>>> out(vertices_);
  for (DWORD b = 0; b < bones_.size(); ++b)
    for (std::size_t i = 0; i < bones_[b].vertices.size(); ++i)
      if (bones_[b].weights[i] > 0) out[bones_[b].vertices[i]].push_back({b, bones_[b].weights[i]});
  return out;
}

HRESULT skin_info_impl::GetMaxVertexInfluences(DWORD* max) {
  if (!max) return D3DERR_INVALIDCALL;
  DWORD m = 0;
  for (const auto& v : influences()) m = std::max(m, DWORD(v.size()));
  *max = m;
  return D3D_OK;
}

HRESULT skin_info_impl::GetMaxFaceInfluences(IDirect3DIndexBuffer9* indices, DWORD faces, DWORD* max) {
  if (!indices || !max) return D3DERR_INVALIDCALL;
  D3DINDEXBUFFER_DESC desc{};
  if (FAILED(indices->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  const bool wide = desc.Format == D3DFMT_INDEX32;
  // Three indices per face must fit in the buffer: 100 faces need 600 bytes with 16-bit indices
  // and 1200 with 32-bit ones. Without this the loop below could read past the locked data.
  if (std::size_t(faces) * 3 * (wide ? 4 : 2) > desc.Size) return D3DERR_INVALIDCALL;
  void* data = nullptr;
  if (FAILED(indices->Lock(0, 0, &data, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
  const auto infl = influences();
  DWORD m = 0;
  std::vector<DWORD> set;
  for (DWORD f = 0; f < faces; ++f) {
    set.clear();
    // Counts distinct bones over the three corners: corners moved by {0, 1}, {1, 2} and {2} give
    // 3, not 5. An index past the last vertex adds nothing.
    for (int c = 0; c < 3; ++c) {
      DWORD v = wide ? static_cast<const std::uint32_t*>(data)[f * 3 + c] : static_cast<const std::uint16_t*>(data)[f * 3 + c];
      if (v >= infl.size()) continue;
      for (const auto& [b, w] : infl[v])
        if (std::find(set.begin(), set.end(), b) == set.end()) set.push_back(b);
    }
    m = std::max(m, DWORD(set.size()));
  }
  indices->Unlock();
  *max = m;
  return D3D_OK;
}

HRESULT skin_info_impl::SetBoneName(DWORD bone, LPCSTR name) {
  if (bone >= bones_.size() || !name) return D3DERR_INVALIDCALL;
  bones_[bone].name = name;
  return D3D_OK;
}

// The text belongs to the bone, so a later SetBoneName on it can invalidate the pointer. An
// unnamed bone gives an empty string; null means the number is out of range.
LPCSTR skin_info_impl::GetBoneName(DWORD bone) { return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr; }

HRESULT skin_info_impl::SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) {
  if (bone >= bones_.size() || !offset) return D3DERR_INVALIDCALL;
  bones_[bone].offset = *offset;
  return D3D_OK;
}

// Hands out the stored matrix itself, so writing through the pointer changes the bone.
D3DXMATRIX* skin_info_impl::GetBoneOffsetMatrix(DWORD bone) {
  return bone < bones_.size() ? &bones_[bone].offset : nullptr;
}

HRESULT skin_info_impl::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
  return D3DXDeclaratorFromFVF(fvf_, declaration);
}

// Blends each vertex over its bones by weight. The stored offset matrices are not applied here, so
// bone_transforms must already include them. Both matrix arrays are indexed by bone number.
// Without inverse_transposes the normals go through the bone transforms.
HRESULT skin_info_impl::UpdateSkinnedMesh(const D3DXMATRIX* bone_transforms, const D3DXMATRIX* inverse_transposes,
                                          LPCVOID src, PVOID dst) {
  if (!bone_transforms || !src || !dst) return D3DERR_INVALIDCALL;
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf_, decl))) return D3DERR_INVALIDCALL;
  const UINT stride = D3DXGetDeclVertexSize(decl, 0);
  int position = -1, normal = -1;
  for (UINT i = 0; decl[i].Stream != 0xFF; ++i) {
    if (decl[i].Usage == D3DDECLUSAGE_POSITION && decl[i].Type == D3DDECLTYPE_FLOAT3) position = decl[i].Offset;
    if (decl[i].Usage == D3DDECLUSAGE_NORMAL && decl[i].Type == D3DDECLTYPE_FLOAT3) normal = decl[i].Offset;
  }
  if (position < 0) return D3DERR_INVALIDCALL;
  const auto* in = static_cast<const std::uint8_t*>(src);
  auto* out = static_cast<std::uint8_t*>(dst);
  // Carries over the fields that skinning leaves alone, such as colours, and whole vertices that
  // no bone moves. With src equal to dst they are already in place.
  if (in != out) std::memmove(out, in, std::size_t(vertices_) * stride);
  const auto infl = influences();
  for (DWORD v = 0; v < vertices_; ++v) {
    // An empty sum would put the vertex at the origin, so it keeps its copied position.
    if (infl[v].empty()) continue;
    D3DXVECTOR3 p, n(0, 0, 0), sum_p(0, 0, 0), sum_n(0, 0, 0);
    std::memcpy(&p, in + std::size_t(v) * stride + position, 12);
    if (normal >= 0) std::memcpy(&n, in + std::size_t(v) * stride + normal, 12);
    for (const auto& [b, w] : infl[v]) {
      D3DXVECTOR3 t;
      D3DXVec3TransformCoord(&t, &p, &bone_transforms[b]);
      // The sum is not divided by the total weight. With identity transforms and weights 0.5 and
      // 0.25, a position of (4, 0, 0) comes out as (3, 0, 0). Normals are not brought back to unit
      // length either.
      sum_p += t * w;
      if (normal >= 0) {
        D3DXVec3TransformNormal(&t, &n, inverse_transposes ? &inverse_transposes[b] : &bone_transforms[b]);
        sum_n += t * w;
      }
    }
    std::memcpy(out + std::size_t(v) * stride + position, &sum_p, 12);
    if (normal >= 0) std::memcpy(out + std::size_t(v) * stride + normal, &sum_n, 12);
  }
  return D3D_OK;
}

}  // namespace port::d3dx

HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD fvf, DWORD bones, ID3DXSkinInfo** skin_info) {
  if (!skin_info) return D3DERR_INVALIDCALL;
  *skin_info = port::d3dx::skin_info_impl::create(vertices, fvf, bones);
  return *skin_info ? D3D_OK : D3DERR_INVALIDCALL;
}
