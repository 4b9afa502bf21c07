// A .x mesh as a D3DX mesh: one vertex per position (plus a copy for each
// further normal it takes), skin weights carried to every copy.
#include "d3dx9/hierarchy/mesh_build.h"

#include <cmath>
#include <cstring>
#include <map>

#include "d3dx9/mesh/mesh_impl.h"
#include "d3dx9/skin/skin_info_impl.h"

namespace port::d3dx {

// build_mesh stores both references here as soon as it has them, so this also cleans up after a
// build that failed partway.
built_mesh::~built_mesh() {
  if (mesh) mesh->Release();
  if (skin) skin->Release();
}

// Splits positions into vertices, cuts the faces into triangles, fills the mesh buffers, then adds
// adjacency, materials and skin. The skin comes after the splitting because it needs the final
// vertex count. On failure out may be partly filled.
HRESULT build_mesh(const xfile::mesh& m, DWORD options, IDirect3DDevice9* device, built_mesh& out,
                   std::string& error) {
  const bool normals = !m.normals.empty(), texcoords = !m.texcoords.empty(), colours = !m.colours.empty();
  // The format lists position, normal, diffuse colour and texture coordinates in that order, and
  // the vertex writing below relies on it.
  const DWORD fvf =
      D3DFVF_XYZ | (normals ? D3DFVF_NORMAL : 0) | (colours ? D3DFVF_DIFFUSE : 0) | (texcoords ? D3DFVF_TEX1 : 0);
  struct vertex {
    float p[3], n[3];
    std::uint32_t colour;
    float uv[2];
  };
  std::vector<vertex> verts;
  std::vector<std::uint32_t> source;  // position index of every vertex
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    vertex v{};
    std::memcpy(v.p, m.positions[i].data(), 12);
    v.colour = colours ? m.colours[i] : 0xFFFFFFFFu;
    if (texcoords) std::memcpy(v.uv, m.texcoords[i].data(), 8);
    verts.push_back(v);
    source.push_back(std::uint32_t(i));
  }
  // Holds the normal index each position took first; 0xFFFFFFFF means none yet.
  std::vector<std::uint32_t> normal_of(m.positions.size(), 0xFFFFFFFFu);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> copies;
  // Scales the normal to length 1: (0, 3, 4) becomes (0, 0.6, 0.8). A zero normal stays zero
  // instead of being divided by its length.
  auto set_normal = [&](vertex& v, std::uint32_t q) {
    const auto& n = m.normals[q];
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) v.n[k] = len > 0 ? n[std::size_t(k)] / len : 0;
  };
  // Gives the vertex for one face corner. The first normal a position meets goes into the original
  // vertex; another normal gets a copy, found again through copies. With 8 vertices, position 7
  // with normal 2 stays 7, with normal 5 becomes 8, and the same pair later returns 8.
  auto corner = [&](std::size_t face, std::size_t c) -> std::uint32_t {
    const std::uint32_t p = m.faces[face][c];
    if (!normals) return p;
    const std::uint32_t q = m.normal_faces[face][c];
    if (normal_of[p] == 0xFFFFFFFFu) {
      normal_of[p] = q;
      set_normal(verts[p], q);
      return p;
    }
    if (normal_of[p] == q) return p;
    auto it = copies.find({p, q});
    if (it != copies.end()) return it->second;
    // Taken by value, because push_back can move the vertices.
    vertex v = verts[p];
    set_normal(v, q);
    verts.push_back(v);
    source.push_back(p);
    const auto idx = std::uint32_t(verts.size() - 1);
    copies[{p, q}] = idx;
    return idx;
  };
  std::vector<std::uint32_t> tris;
  std::vector<DWORD> attrs;
  for (std::size_t f = 0; f < m.faces.size(); ++f) {
    const DWORD a = m.face_materials.empty() ? 0 : m.face_materials[f];
    const std::uint32_t c0 = corner(f, 0);
    // Faces are cut as a fan around their first corner: a quad 0, 1, 2, 3 gives 0, 1, 2 and 0, 2,
    // 3. The triangles share the face's material, and a face with two corners gives none.
    for (std::size_t c = 1; c + 1 < m.faces[f].size(); ++c) {
      const std::uint32_t c1 = corner(f, c), c2 = corner(f, c + 1);
      tris.insert(tris.end(), {c0, c1, c2});
      attrs.push_back(a);
    }
  }
  if (tris.empty()) {
    error = "mesh '" + m.name + "' has no faces";
    return D3DXERR_LOADEDMESHASNODATA;
  }
  // Up to 65535 vertices the highest index is 65534, which 16 bits can hold. The changed options
  // also choose the index width when the buffer is written below.
  if (verts.size() > 0xFFFF) options |= D3DXMESH_32BIT;
  // Through the mesh object itself: a device-free load (checks, tests) has
  // no device to give.
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  D3DXDeclaratorFromFVF(fvf, decl);
  mesh_impl* made = nullptr;
  HRESULT hr = mesh_impl::create(DWORD(tris.size() / 3), DWORD(verts.size()), options, decl, device, &made);
  // Stored before the result is checked, so built_mesh releases whatever was made.
  out.mesh = made;
  if (FAILED(hr)) {
    error = "cannot create mesh '" + m.name + "'";
    return hr;
  }
  const DWORD stride = out.mesh->GetNumBytesPerVertex();
  std::uint8_t* vb = nullptr;
  out.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
  for (std::size_t i = 0; i < verts.size(); ++i) {
    std::uint8_t* d = vb + i * stride;
    std::memcpy(d, verts[i].p, 12);
    // Absent fields take no space. With all of them the normal is at byte 12, the colour at 24 and
    // the texture coordinates at 28; without normals and colours the coordinates are at 12.
    d += 12;
    if (normals) { std::memcpy(d, verts[i].n, 12); d += 12; }
    if (colours) { std::memcpy(d, &verts[i].colour, 4); d += 4; }
    if (texcoords) std::memcpy(d, verts[i].uv, 8);
  }
  out.mesh->UnlockVertexBuffer();
  void* ib = nullptr;
  out.mesh->LockIndexBuffer(0, &ib);
  for (std::size_t i = 0; i < tris.size(); ++i) {
    if (options & D3DXMESH_32BIT)
      static_cast<std::uint32_t*>(ib)[i] = tris[i];
    else
      static_cast<std::uint16_t*>(ib)[i] = std::uint16_t(tris[i]);
  }
  out.mesh->UnlockIndexBuffer();
  DWORD* ab = nullptr;
  out.mesh->LockAttributeBuffer(0, &ab);
  std::copy(attrs.begin(), attrs.end(), ab);
  out.mesh->UnlockAttributeBuffer();
  // Three neighbours per triangle is the same count as the indices.
  out.adjacency.resize(tris.size());
  out.mesh->GenerateAdjacency(0.0f, out.adjacency.data());

  // All names are stored before any material points at them. A vector that grew later would move
  // its strings, and the pointers to short names kept inside them would go stale.
  out.texture_names.reserve(m.materials.size());
  for (const auto& mat : m.materials) out.texture_names.push_back(mat.texture);
  for (std::size_t i = 0; i < m.materials.size(); ++i) {
    const auto& mat = m.materials[i];
    D3DXMATERIAL r{};
    r.MatD3D.Diffuse = {mat.diffuse[0], mat.diffuse[1], mat.diffuse[2], mat.diffuse[3]};
    r.MatD3D.Ambient = {0, 0, 0, 1};
    r.MatD3D.Specular = {mat.specular[0], mat.specular[1], mat.specular[2], 1};
    r.MatD3D.Emissive = {mat.emissive[0], mat.emissive[1], mat.emissive[2], 1};
    r.MatD3D.Power = mat.power;
    r.pTextureFilename = mat.texture.empty() ? nullptr : out.texture_names[i].data();
    out.materials.push_back(r);
  }
  // The allocator gets one count for materials and effects, so there must be an empty effect for
  // each material.
  out.effects.assign(out.materials.size(), D3DXEFFECTINSTANCE{nullptr, 0, nullptr});

  if (!m.skin.empty()) {
    skin_info_impl* skin = skin_info_impl::create(DWORD(verts.size()), fvf, DWORD(m.skin.size()));
    if (!skin) {
      error = "cannot create the skin of mesh '" + m.name + "'";
      return E_OUTOFMEMORY;
    }
    out.skin = skin;
    // Every copy of a position takes that position's weights.
    std::vector<std::vector<std::uint32_t>> copies_of(m.positions.size());
    // This inverts source: if vertex 8 is a copy of position 7, entry 7 holds 7 and 8.
    for (std::size_t v = 0; v < source.size(); ++v) copies_of[source[v]].push_back(std::uint32_t(v));
    for (std::size_t b = 0; b < m.skin.size(); ++b) {
      const auto& sw = m.skin[b];
      std::vector<DWORD> vs;
      std::vector<float> ws;
      // File weights refer to positions. Repeating a weight for the copies makes them move
      // together, so the surface does not open where normals differ.
      for (std::size_t i = 0; i < sw.vertices.size(); ++i)
        for (auto v : copies_of[sw.vertices[i]]) {
          vs.push_back(v);
          ws.push_back(sw.weights[i]);
        }
      D3DXMATRIX offset;
      std::memcpy(&offset, sw.offset.data(), sizeof offset);
      skin->SetBoneName(DWORD(b), sw.frame.c_str());
      skin->SetBoneOffsetMatrix(DWORD(b), &offset);
      skin->SetBoneInfluence(DWORD(b), DWORD(vs.size()), vs.data(), ws.data());
    }
  }
  return D3D_OK;
}

}  // namespace port::d3dx
