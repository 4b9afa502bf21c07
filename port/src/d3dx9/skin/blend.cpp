// Conversion of a mesh and its skin into a blended mesh: faces grouped into
// bone combinations, vertices copied per combination with their weights.
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "d3dx9/core/buffer.h"
#include "d3dx9/mesh/mesh_impl.h"
#include "d3dx9/skin/skin_info_impl.h"

namespace port::d3dx {
namespace {

// The most bones one vertex (indexed) or one face (not indexed) can bring:
// the device blends four matrices.
constexpr std::size_t max_blend = 4;

using influence = std::pair<DWORD, float>;

// The strongest `limit` influences, heaviest first.
std::vector<influence> strongest(std::vector<influence> v, std::size_t limit) {
  // Stable, so influences of equal weight keep their incoming order and the cut below is
  // repeatable.
  std::stable_sort(v.begin(), v.end(), [](const influence& a, const influence& b) { return a.second > b.second; });
  if (v.size() > limit) v.resize(limit);
  return v;
}

// One draw call's worth of faces: they share an attribute and a bone palette. bones stays sorted
// and free of duplicates, which set_union and the later lower_bound both rely on. faces holds face
// numbers of the source mesh.
struct combination {
  DWORD attribute;
  std::vector<DWORD> bones;
  std::vector<DWORD> faces;
};

// Position format with the given number of four-byte blend values after it; 0 gives a plain
// position. The callers' limit of four influences keeps the index inside the table.
DWORD xyzb(std::size_t betas) {
  static const DWORD fvf[] = {D3DFVF_XYZ, D3DFVF_XYZB1, D3DFVF_XYZB2, D3DFVF_XYZB3, D3DFVF_XYZB4, D3DFVF_XYZB5};
  return fvf[betas];
}

}  // namespace

// The palette size of 0 is not used on this path; the bone limit comes from the face with the most
// bones.
HRESULT skin_info_impl::ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* adjacency_in,
                                             DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                             DWORD* max_face_influences, DWORD* combination_count,
                                             ID3DXBuffer** combinations, ID3DXMesh** out) {
  return convert(false, mesh, options, 0, adjacency_in, adjacency_out, face_remap, vertex_remap, max_face_influences,
                 combination_count, combinations, out);
}

HRESULT skin_info_impl::ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                                    const DWORD* adjacency_in, DWORD* adjacency_out,
                                                    DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                                    DWORD* max_vertex_influences, DWORD* combination_count,
                                                    ID3DXBuffer** combinations, ID3DXMesh** out) {
  // With no slots not even a face with one bone could be placed.
  if (palette_size == 0) return D3DERR_INVALIDCALL;
  return convert(true, mesh, options, palette_size, adjacency_in, adjacency_out, face_remap, vertex_remap,
                 max_vertex_influences, combination_count, combinations, out);
}

// Works in stages: trim the influences, collect each face's bones, group faces into combinations,
// lay out and fill the new mesh, then write the optional outputs. In indexed mode each vertex
// names its bones by palette slot; otherwise weight k belongs to bone k of the combination for all
// its vertices.
HRESULT skin_info_impl::convert(bool indexed, ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                ID3DXBuffer** vertex_remap, DWORD* max_influences, DWORD* combination_count,
                                ID3DXBuffer** combinations, ID3DXMesh** out) {
  if (!mesh || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (vertex_remap) *vertex_remap = nullptr;
  if (combinations) *combinations = nullptr;
  const DWORD src_fvf = mesh->GetFVF();
  const DWORD nv = mesh->GetNumVertices(), nf = mesh->GetNumFaces();
  // The source carries plain positions; its other elements follow them.
  if ((src_fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || nv != vertices_) return D3DERR_INVALIDCALL;
  const DWORD src_stride = mesh->GetNumBytesPerVertex();

  // Dropping weak influences lowers the sum, so the rest are scaled back to 1. Weights 0.4, 0.2,
  // 0.2, 0.1 and 0.1 keep the first four, which are then divided by 0.9.
  auto infl = influences();
  for (auto& v : infl) {
    v = strongest(std::move(v), max_blend);
    float sum = 0;
    for (const auto& i : v) sum += i.second;
    for (auto& i : v) i.second /= sum;
  }

  // Face corners and attributes.
  std::vector<std::uint32_t> corners(std::size_t(nf) * 3);
  {
    void* ib = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &ib))) return D3DERR_INVALIDCALL;
    for (std::size_t i = 0; i < corners.size(); ++i)
      corners[i] = (mesh->GetOptions() & D3DXMESH_32BIT) ? static_cast<const std::uint32_t*>(ib)[i]
                                                         : static_cast<const std::uint16_t*>(ib)[i];
    mesh->UnlockIndexBuffer();
  }
  std::vector<DWORD> attributes(nf, 0);
  {
    DWORD* ab = nullptr;
    // If the lock fails, the attributes stay 0 and the mesh is treated as one subset.
    if (SUCCEEDED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &ab))) {
      std::copy(ab, ab + nf, attributes.begin());
      mesh->UnlockAttributeBuffer();
    }
  }
  for (auto c : corners)
    if (c >= nv) return D3DERR_INVALIDCALL;

  // Each face's bones, heaviest first.
  std::vector<std::vector<DWORD>> face_bones(nf);
  // Both start at 1 so that a mesh without influences still gets a valid layout and the
  // subtractions below cannot wrap.
  std::size_t max_face = 1, max_vertex = 1;
  for (const auto& v : infl) max_vertex = std::max(max_vertex, v.size());
  for (DWORD f = 0; f < nf; ++f) {
    // A bone used by several corners counts once, with its weights added up, so the ranking below
    // reflects its effect on the whole face.
    std::map<DWORD, float> total;
    for (int c = 0; c < 3; ++c)
      for (const auto& [b, w] : infl[corners[f * 3 + c]]) total[b] += w;
    std::vector<influence> list(total.begin(), total.end());
    // Only the non-indexed mode trims here. An indexed face may bring up to 12 bones, four per
    // corner, and has to fit the palette whole.
    if (!indexed) list = strongest(std::move(list), max_blend);
    for (const auto& i : list) face_bones[f].push_back(i.first);
    // Back to bone order, because set_union needs sorted input.
    std::sort(face_bones[f].begin(), face_bones[f].end());
    max_face = std::max(max_face, face_bones[f].size());
  }
  // Without indices the limit is the largest face's bone count, so merging faces never asks for
  // more matrices than that face does. With a limit of 2, faces using bones {1, 2} and {2, 3} stay
  // apart because their union has three.
  const std::size_t limit = indexed ? palette_size : max_face;
  if (indexed && max_face > palette_size) return D3DXERR_TOOMANYINFLUENCES;

  // Faces join the first combination of their attribute their bones fit in.
  std::vector<DWORD> order(nf);
  for (DWORD f = 0; f < nf; ++f) order[f] = f;
  // Combinations are created in the order faces arrive, so sorting keeps those of one attribute
  // next to each other.
  std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes[a] < attributes[b]; });
  std::vector<combination> combos;
  for (DWORD f : order) {
    bool placed = false;
    for (auto& c : combos) {
      if (c.attribute != attributes[f]) continue;
      std::vector<DWORD> joined;
      std::set_union(c.bones.begin(), c.bones.end(), face_bones[f].begin(), face_bones[f].end(),
                     std::back_inserter(joined));
      if (joined.size() > limit) continue;
      c.bones = std::move(joined);
      c.faces.push_back(f);
      placed = true;
      break;
    }
    if (!placed) combos.push_back({attributes[f], face_bones[f], {f}});
  }

  // The new vertex layout: position, weights (and indices), then the rest.
  const std::size_t betas = indexed ? max_vertex : max_face - 1;
  // The last weight is not stored, since the device takes it as 1 minus the others. Indexed
  // vertices spend that place on four slot bytes: three influences give two floats plus the bytes,
  // 12 bytes in all. Non-indexed faces with three bones store just two floats.
  const std::size_t weights = indexed ? max_vertex - 1 : betas;
  const DWORD fvf = (src_fvf & ~DWORD(D3DFVF_POSITION_MASK)) | xyzb(betas) | (indexed ? D3DFVF_LASTBETA_UBYTE4 : 0);
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return D3DERR_INVALIDCALL;
  const std::size_t stride = D3DXGetDeclVertexSize(decl, 0);

  struct new_vertex {
    DWORD source;
    std::size_t combo;
  };
  std::vector<new_vertex> verts;
  std::vector<std::uint32_t> new_corners;
  std::vector<DWORD> new_faces, new_attributes;
  std::vector<D3DXATTRIBUTERANGE> table;
  for (std::size_t ci = 0; ci < combos.size(); ++ci) {
    const auto& c = combos[ci];
    // The attribute number in the new mesh is the combination's index, so DrawSubset takes that
    // index; the original attribute survives in the combination records.
    D3DXATTRIBUTERANGE r{DWORD(ci), DWORD(new_faces.size()), DWORD(c.faces.size()), DWORD(verts.size()), 0};
    // Fresh for each combination, so a vertex used by two of them is copied into both, each time
    // with weights or slots for that palette.
    std::map<std::uint32_t, std::uint32_t> local;
    for (DWORD f : c.faces) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = corners[f * 3 + k];
        auto it = local.find(v);
        if (it == local.end()) {
          it = local.emplace(v, std::uint32_t(verts.size())).first;
          verts.push_back({v, ci});
        }
        new_corners.push_back(it->second);
      }
      new_faces.push_back(f);
      new_attributes.push_back(DWORD(ci));
    }
    r.VertexCount = DWORD(verts.size()) - r.VertexStart;
    table.push_back(r);
  }

  // The index width follows the source mesh, whatever the caller's options say, and is widened
  // when the copies exceed 65535 vertices.
  DWORD out_options = (options & ~DWORD(D3DXMESH_32BIT)) | (mesh->GetOptions() & D3DXMESH_32BIT);
  if (verts.size() > 0xFFFF) out_options |= D3DXMESH_32BIT;
  IDirect3DDevice9* device = nullptr;
  mesh->GetDevice(&device);
  mesh_impl* made = nullptr;
  HRESULT hr = mesh_impl::create(DWORD(new_faces.size()), DWORD(verts.size()), out_options, decl, device, &made);
  ID3DXMesh* result = made;
  // Gives back the reference from GetDevice, before the failure check so that both paths do it.
  if (device) device->Release();
  if (FAILED(hr)) return hr;

  const std::uint8_t* src = nullptr;
  std::uint8_t* dst = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&src))) {
    result->Release();
    return D3DERR_INVALIDCALL;
  }
  if (FAILED(result->LockVertexBuffer(0, (void**)&dst))) {
    mesh->UnlockVertexBuffer();
    result->Release();
    return D3DERR_INVALIDCALL;
  }
  for (std::size_t i = 0; i < verts.size(); ++i) {
    const std::uint8_t* s = src + std::size_t(verts[i].source) * src_stride;
    std::uint8_t* d = dst + i * stride;
    // The position is three floats; the blend data is inserted after it, which pushes the
    // remaining elements back.
    std::memcpy(d, s, 12);
    float w[5] = {0, 0, 0, 0, 0};
    const auto& vi = infl[verts[i].source];
    if (indexed) {
      // The vertex's own bones, as slots of its combination's palette.
      const auto& bones = combos[verts[i].combo].bones;
      std::uint8_t slots[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < vi.size(); ++k) {
        w[k] = vi[k].second;
        // The bones are sorted, so the binary search gives the position directly: in palette {2,
        // 5, 9}, bone 9 is slot 2. Indexed faces are not trimmed, so the bone is always found.
        slots[k] = std::uint8_t(std::lower_bound(bones.begin(), bones.end(), vi[k].first) - bones.begin());
      }
      // Influences are heaviest first and unused entries are 0. Weights 0.7 and 0.3 in a layout
      // for four influences store 0.7, 0.3, 0, which leaves 0 for the implied last weight.
      std::memcpy(d + 12, w, weights * 4);
      std::memcpy(d + 12 + weights * 4, slots, 4);
    } else {
      // Weights in the order of the combination's bones, normalised over them.
      const auto& bones = combos[verts[i].combo].bones;
      // Trimming a face to four bones can drop one that a vertex uses, hence the second scaling.
      // With palette {2, 5, 7, 8}, weights of 0.6 for bone 5 and 0.4 for bone 9 become 0, 1, 0, 0.
      float sum = 0;
      for (std::size_t k = 0; k < bones.size(); ++k)
        for (const auto& [b, wt] : vi)
          if (b == bones[k]) { w[k] = wt; sum += wt; }
      // The test avoids dividing by zero for a vertex that uses none of these bones.
      if (sum > 0)
        for (auto& x : w) x /= sum;
      std::memcpy(d + 12, w, weights * 4);
    }
    // betas counts the slot bytes as one more four-byte value, so this offset holds in both modes.
    std::memcpy(d + 12 + betas * 4, s + 12, src_stride - 12);
  }
  result->UnlockVertexBuffer();
  mesh->UnlockVertexBuffer();

  void* ib = nullptr;
  result->LockIndexBuffer(0, &ib);
  for (std::size_t i = 0; i < new_corners.size(); ++i) {
    if (out_options & D3DXMESH_32BIT)
      static_cast<std::uint32_t*>(ib)[i] = new_corners[i];
    else
      static_cast<std::uint16_t*>(ib)[i] = std::uint16_t(new_corners[i]);
  }
  result->UnlockIndexBuffer();
  DWORD* ab = nullptr;
  result->LockAttributeBuffer(0, &ab);
  std::copy(new_attributes.begin(), new_attributes.end(), ab);
  result->UnlockAttributeBuffer();
  result->SetAttributeTable(table.data(), DWORD(table.size()));

  const std::size_t slots = indexed ? palette_size : max_face;
  if (combinations) {
    // Records come first and the bone numbers of all combinations after them, in one buffer. The
    // BoneId pointers lead into that same buffer, so they are valid only while it is alive. With 4
    // slots, combination 2 starts at number 8.
    const std::size_t head = combos.size() * sizeof(D3DXBONECOMBINATION);
    ID3DXBuffer* b = make_buffer(nullptr, head + combos.size() * slots * sizeof(DWORD));
    if (!b) {
      result->Release();
      return E_OUTOFMEMORY;
    }
    auto* base = static_cast<std::uint8_t*>(b->GetBufferPointer());
    auto* recs = reinterpret_cast<D3DXBONECOMBINATION*>(base);
    auto* ids = reinterpret_cast<DWORD*>(base + head);
    for (std::size_t ci = 0; ci < combos.size(); ++ci) {
      recs[ci] = {combos[ci].attribute, table[ci].FaceStart, table[ci].FaceCount, table[ci].VertexStart,
                  table[ci].VertexCount, ids + ci * slots};
      // Every record has the same number of slots; UINT_MAX marks the ones beyond its own bones.
      for (std::size_t k = 0; k < slots; ++k)
        recs[ci].BoneId[k] = k < combos[ci].bones.size() ? combos[ci].bones[k] : UINT_MAX;
    }
    *combinations = b;
  }
  if (combination_count) *combination_count = DWORD(combos.size());
  if (max_influences) *max_influences = DWORD(indexed ? max_vertex : max_face);
  // new_faces gives the source face for each new face.
  if (face_remap) std::copy(new_faces.begin(), new_faces.end(), face_remap);
  if (vertex_remap) {
    // Lists the source vertex of each new vertex; one that was copied into several combinations
    // appears several times.
    std::vector<DWORD> remap(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) remap[i] = verts[i].source;
    *vertex_remap = make_buffer(remap.data(), remap.size() * sizeof(DWORD));
  }
  if (adjacency_out) {
    if (adjacency_in) {
      // The inverse of new_faces, needed because adjacency_in names neighbours by source face
      // number. Each source face lands in one combination, so all entries get set.
      std::vector<DWORD> new_of_old(nf);
      for (std::size_t i = 0; i < new_faces.size(); ++i) new_of_old[new_faces[i]] = DWORD(i);
      for (std::size_t i = 0; i < new_faces.size(); ++i)
        for (int e = 0; e < 3; ++e) {
          DWORD a = adjacency_in[new_faces[i] * 3 + e];
          // Values that are no face number, such as the marker for an open edge, come out as
          // 0xFFFFFFFF.
          adjacency_out[i * 3 + e] = a < nf ? new_of_old[a] : 0xFFFFFFFFu;
        }
    } else {
      result->GenerateAdjacency(0.0f, adjacency_out);
    }
  }
  *out = result;
  return D3D_OK;
}

}  // namespace port::d3dx
