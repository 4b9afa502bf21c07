// Mesh objects without a device: .x loading into one mesh, declarations,
// adjacency, optimisation with attribute tables, cloning.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "port/src/d3dx9/mesh/load_x.h"
#include "port/src/d3dx9/mesh/mesh_impl.h"

using port::d3dx::mesh_impl;

namespace {

// Opens in binary mode so the parser sees the file's bytes unchanged. A path that cannot be opened
// raises no error here: the result is an empty string, and the failure shows up later at the
// caller's load assertion.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Two quads side by side (four triangles), the right one with attribute 1
// listed first so sorting has work to do.
mesh_impl* two_quads() {
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  D3DXDeclaratorFromFVF(D3DFVF_XYZ, decl);
  mesh_impl* m = nullptr;
  EXPECT_EQ(mesh_impl::create(4, 7, D3DXMESH_MANAGED, decl, nullptr, &m), S_OK);
  // Vertices 0 to 3 are the left quad and 2 to 5 the right one, so the edge between 2 and 3
  // belongs to both. No triangle uses vertex 6 at (9, 9, 9); it is there for compaction to drop.
  const float p[7][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 0}, {9, 9, 9}};
  // A raw copy works because the declaration holds a position alone: 12 bytes a vertex, the same
  // as one row of p.
  std::memcpy(m->vertex_bytes().data(), p, sizeof p);
  // Faces 0 and 1 form the right quad, faces 2 and 3 the left. The attributes set below follow
  // this order, one entry a face.
  const std::uint32_t idx[12] = {3, 2, 4, 3, 4, 5, 0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 12; ++i) m->set_index(i, idx[i]);
  m->attributes() = {1, 1, 0, 0};
  return m;
}

}  // namespace

TEST(d3dx9_mesh, declaration_and_fvf_round_trip) {
  const DWORD fvfs[] = {D3DFVF_XYZ, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                        D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX2,
                        0x20242 /* particles: XYZ, DIFFUSE, TEX2 with a four-float first set */};
  // The sizes add up element by element. The fourth is 12 for the position, 16 for four betas (the
  // last one packed as four bytes), 12 for the normal and 16 for two texture sets, 56 in all. The
  // fifth is 12 + 4 + 16 + 8 = 40.
  const UINT sizes[] = {12, 32, 20, 56, 40};
  for (int i = 0; i < 5; ++i) {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(fvfs[i], decl), S_OK);
    EXPECT_EQ(D3DXGetDeclVertexSize(decl, 0), sizes[i]) << i;
    DWORD back = 0;
    EXPECT_EQ(D3DXFVFFromDeclarator(decl, &back), S_OK);
    EXPECT_EQ(back, fvfs[i]);
  }
  // A declaration no FVF describes (normal before position).
  D3DVERTEXELEMENT9 odd[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                             {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  DWORD fvf = 1;
  // FVF codes imply a fixed element order with the position first, so this layout has to be
  // refused rather than mapped to the nearest code.
  EXPECT_EQ(D3DXFVFFromDeclarator(odd, &fvf), D3DERR_INVALIDCALL);
}

TEST(d3dx9_mesh, x_file_becomes_one_mesh_with_materials_and_adjacency) {
  std::string text = read_file(KREL_TEST_DATA_DIR "/d3dx9/skinned_quad.x");
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer *adj = nullptr, *mats = nullptr, *fx = nullptr;
  DWORD count = 0;
  ASSERT_EQ(port::d3dx::load_mesh_from_x(text.data(), DWORD(text.size()), D3DXMESH_SYSTEMMEM, nullptr, &adj, &mats,
                                         &fx, &count, &mesh, nullptr),
            S_OK);
  EXPECT_EQ(mesh->GetNumFaces(), 2u);
  EXPECT_EQ(mesh->GetNumVertices(), 4u);
  EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(mesh->GetOptions(), D3DXMESH_SYSTEMMEM);
  float* v = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
  // Position, normal and one texture set make 3 + 3 + 2 = 8 floats, so vertex 1 starts at v[8] and
  // its normal's z is at v[8 + 5].
  EXPECT_FLOAT_EQ(v[8 + 0], 1.0f);   // vertex 1: x
  EXPECT_FLOAT_EQ(v[8 + 1], 2.0f);   // lifted by the root frame
  EXPECT_FLOAT_EQ(v[8 + 5], -1.0f);  // normal z
  mesh->UnlockVertexBuffer();
  // Indices are read as 16 bits because the mesh was loaded without D3DXMESH_32BIT.
  std::uint16_t* ix = nullptr;
  ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ix)), S_OK);
  EXPECT_EQ(std::vector<std::uint16_t>(ix, ix + 6), (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  mesh->UnlockIndexBuffer();
  DWORD* attr = nullptr;
  mesh->LockAttributeBuffer(0, &attr);
  EXPECT_EQ(attr[0], 1u);
  mesh->UnlockAttributeBuffer();
  ASSERT_EQ(count, 2u);
  auto* m = static_cast<D3DXMATERIAL*>(mats->GetBufferPointer());
  EXPECT_FLOAT_EQ(m[0].MatD3D.Diffuse.r, 1.0f);
  EXPECT_EQ(m[0].pTextureFilename, nullptr);
  EXPECT_STREQ(m[1].pTextureFilename, "blue.png");
  auto* a = static_cast<DWORD*>(adj->GetBufferPointer());
  // Adjacency holds three entries a face, at face * 3 + edge. Entry 2 is the last edge of face 0
  // and entry 3 the first edge of face 1, the same diagonal seen from both sides; 0xFFFFFFFF marks
  // an edge with no neighbour.
  EXPECT_EQ(a[2], 1u);  // edge (2, 0) of face 0 is shared with face 1
  EXPECT_EQ(a[3], 0u);
  EXPECT_EQ(a[0], 0xFFFFFFFFu);
  adj->Release();
  mats->Release();
  fx->Release();
  mesh->Release();

  std::string err;
  // The mesh announces three vertices but lists two. The call passes sizeof bad - 1 to leave out
  // the terminating zero.
  const char bad[] = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;; 1; 3; 0,1,2;; }";
  EXPECT_EQ(port::d3dx::load_mesh_from_x(bad, sizeof bad - 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &mesh, &err),
            D3DXERR_INVALIDDATA);
  EXPECT_FALSE(err.empty());
  // The variable still held the pointer released above, so null here proves that the loader clears
  // its output on failure.
  EXPECT_EQ(mesh, nullptr);
}

TEST(d3dx9_mesh, optimize_sorts_by_attribute_compacts_and_builds_the_table) {
  mesh_impl* m = two_quads();
  std::vector<DWORD> adj(12), adj_out(12), face_remap(4);
  // An epsilon of zero joins only vertices at equal positions. The optimiser needs this adjacency
  // in the face numbering from before the sort.
  ASSERT_EQ(m->GenerateAdjacency(0.0f, adj.data()), S_OK);
  ID3DXBuffer* vremap = nullptr;
  ASSERT_EQ(m->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adj.data(),
                               adj_out.data(), face_remap.data(), &vremap),
            S_OK);
  EXPECT_EQ(m->GetNumVertices(), 8u);  // vertex 6 dropped; 2 and 3 serve both subsets and are split
  DWORD n = 0;
  // With a null table the call reports just the number of ranges, which is checked before the
  // two-entry array is filled.
  m->GetAttributeTable(nullptr, &n);
  ASSERT_EQ(n, 2u);
  D3DXATTRIBUTERANGE t[2];
  m->GetAttributeTable(t, &n);
  EXPECT_EQ(t[0].AttribId, 0u);
  EXPECT_EQ(t[0].FaceStart, 0u);
  EXPECT_EQ(t[0].FaceCount, 2u);
  EXPECT_EQ(t[1].FaceStart, 2u);
  // The split keeps the vertex ranges apart: subset 0 owns vertices 0 to 3 and subset 1 owns 4 to
  // 7. Without it, both ranges would have to cover the shared pair.
  EXPECT_EQ(t[0].VertexStart, 0u);
  EXPECT_EQ(t[0].VertexCount, 4u);
  EXPECT_EQ(t[1].VertexStart, 4u);
  EXPECT_EQ(t[1].VertexCount, 4u);
  // The remap is indexed by new face and gives the old one: the first face after sorting was face
  // 2, the first with attribute 0.
  EXPECT_EQ(face_remap[0], 2u);
  // The adjacency out follows the new face numbers.
  for (DWORD f = 0; f < 4; ++f)
    for (int e = 0; e < 3; ++e) {
      DWORD g = adj_out[f * 3 + e];
      if (g == 0xFFFFFFFFu) continue;
      bool back = false;
      // Adjacency has to be mutual: if face f names g as a neighbour, one of g's three entries
      // must name f.
      for (int k = 0; k < 3; ++k) back |= adj_out[g * 3 + k] == f;
      EXPECT_TRUE(back);
    }
  // One entry for each vertex after the optimisation, so 8 and not the 7 of the source.
  EXPECT_EQ(vremap->GetBufferSize(), 8u * sizeof(DWORD));
  vremap->Release();
  m->Release();
}

TEST(d3dx9_mesh, adjacency_must_match_the_faces_after_a_winding_flip) {
  mesh_impl* m = two_quads();
  std::vector<DWORD> before(12);
  m->GenerateAdjacency(0.0f, before.data());
  // Reverse every triangle: (a, b, c) -> (a, c, b).
  for (std::size_t f = 0; f < 4; ++f) {
    std::uint32_t b = m->index(f * 3 + 1);
    m->set_index(f * 3 + 1, m->index(f * 3 + 2));
    m->set_index(f * 3 + 2, b);
  }
  const DWORD flags = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE;
  // The old adjacency no longer fits. Face 0 was (3, 2, 4) and had face 3 across its first edge;
  // now it is (3, 4, 2), and its first edge borders face 1.
  EXPECT_EQ(m->OptimizeInplace(flags, before.data(), nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  // The flipped faces' edges are the old edges 2, 1, 0.
  std::vector<DWORD> flipped(12), regenerated(12);
  // Edge e runs from corner e to the next, so (a, c, b) walks the old edges backwards. Face 0's
  // neighbours go from {3, none, 1} to {1, none, 3}; the middle entry keeps its place.
  for (int f = 0; f < 4; ++f) {
    flipped[f * 3 + 0] = before[f * 3 + 2];
    flipped[f * 3 + 1] = before[f * 3 + 1];
    flipped[f * 3 + 2] = before[f * 3 + 0];
  }
  m->GenerateAdjacency(0.0f, regenerated.data());
  EXPECT_EQ(flipped, regenerated);
  EXPECT_EQ(m->OptimizeInplace(flags, flipped.data(), nullptr, nullptr, nullptr), S_OK);
  m->Release();
}

TEST(d3dx9_mesh, clone_to_another_format_keeps_common_elements) {
  mesh_impl* m = two_quads();
  ID3DXMesh* c = nullptr;
  ASSERT_EQ(m->CloneMeshFVF(D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr, &c), S_OK);
  EXPECT_EQ(c->GetNumBytesPerVertex(), 24u);
  float* v = nullptr;
  c->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  // The new stride is 6 floats, position then normal, so vertex 4 starts at v[24].
  EXPECT_FLOAT_EQ(v[4 * 6 + 0], 2.0f);  // vertex 4 position x
  EXPECT_FLOAT_EQ(v[4 * 6 + 3], 0.0f);  // a new normal starts at zero
  c->UnlockVertexBuffer();
  std::uint32_t* ix = nullptr;
  c->LockIndexBuffer(0, reinterpret_cast<void**>(&ix));
  // The clone asked for D3DXMESH_32BIT, hence the wider pointer; the third index of face 0 is
  // still 4.
  EXPECT_EQ(ix[2], 4u);
  c->UnlockIndexBuffer();
  c->Release();
  m->Release();
}
