// Meshes drawn on the device: box and sphere subsets, a loaded and
// optimised .x mesh by its attribute table, a clone in another format.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "d3dx9_gpu_fixture.h"

namespace {

struct d3dx9_mesh_draw : d3dx9_test::gpu {
  void SetUp() override {
    gpu::SetUp();
    if (IsSkipped()) return;
    D3DXMATRIX id, view, proj;
    D3DXMatrixIdentity(&id);
    D3DXVECTOR3 eye(0, 0, -3), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 1.0f, 0.1f, 10.0f);
    device->SetTransform(D3DTS_WORLD, &id);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF20C040u);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  }
  void TearDown() override {
    if (!device) return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
  }
  D3DCOLOR draw(ID3DXMesh* m, DWORD subset = 0) {
    clear(0xFF000000u);
    device->BeginScene();
    EXPECT_EQ(m->DrawSubset(subset), S_OK);
    device->EndScene();
    return pixel(size / 2, size / 2);
  }
};

}  // namespace

TEST_F(d3dx9_mesh_draw, box_and_sphere_face_the_camera_under_the_default_cull_mode) {
  ID3DXMesh* box = nullptr;
  ID3DXMesh* sphere = nullptr;
  ID3DXBuffer* adj = nullptr;
  ASSERT_EQ(D3DXCreateBox(device, 1, 1, 1, &box, &adj), S_OK);
  ASSERT_EQ(D3DXCreateSphere(device, 1, 7, 7, &sphere, nullptr), S_OK);
  EXPECT_EQ(box->GetNumFaces(), 12u);
  EXPECT_EQ(adj->GetBufferSize(), 12u * 3 * 4);
  EXPECT_EQ(draw(box), 0xFF20C040u);
  EXPECT_EQ(draw(sphere), 0xFF20C040u);
  // From inside every face is seen from its back: the default culling drops
  // them all, the opposite culling keeps them (clockwise from outside).
  D3DXMATRIX inside;
  D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
  D3DXMatrixLookAtLH(&inside, &eye, &at, &up);
  device->SetTransform(D3DTS_VIEW, &inside);
  EXPECT_EQ(draw(box), 0xFF000000u);
  EXPECT_EQ(draw(sphere), 0xFF000000u);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  EXPECT_EQ(draw(box), 0xFF20C040u);
  EXPECT_EQ(draw(sphere), 0xFF20C040u);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  EXPECT_EQ(draw(box, 1), 0xFF000000u);  // no such subset
  adj->Release();
  box->Release();
  sphere->Release();
}

TEST_F(d3dx9_mesh_draw, a_loaded_mesh_draws_by_attribute_after_optimising_and_cloning) {
  std::ifstream f(KREL_TEST_DATA_DIR "/d3dx9/skinned_quad.x", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  ID3DXMesh* m = nullptr;
  ID3DXBuffer* adj = nullptr;
  ASSERT_EQ(D3DXLoadMeshFromXInMemory(text.data(), DWORD(text.size()), D3DXMESH_MANAGED, device, &adj, nullptr,
                                      nullptr, nullptr, &m),
            S_OK);
  // The quad spans (0..1, 2..3) at z 0; look at it from the front.
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, -0.5f, -2.5f, 0);
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  EXPECT_EQ(draw(m, 1), 0xFF20C040u);
  EXPECT_EQ(draw(m, 0), 0xFF000000u);
  ASSERT_EQ(m->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_COMPACT | D3DXMESHOPT_VERTEXCACHE,
                               static_cast<DWORD*>(adj->GetBufferPointer()), nullptr, nullptr, nullptr),
            S_OK);
  DWORD n = 0;
  m->GetAttributeTable(nullptr, &n);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(draw(m, 1), 0xFF20C040u);
  ID3DXMesh* c = nullptr;
  ASSERT_EQ(m->CloneMeshFVF(D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT, D3DFVF_XYZ, device, &c), S_OK);
  EXPECT_EQ(draw(c, 1), 0xFF20C040u);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  c->Release();
  adj->Release();
  m->Release();
}

// The mesh's vertices and its device buffer are one store: a write through
// either shows in the other, in what the mesh computes from them (a clone)
// and in what it draws.
TEST_F(d3dx9_mesh_draw, vertex_writes_through_the_mesh_and_its_buffer_meet) {
  ID3DXMesh* box = nullptr;
  ASSERT_EQ(D3DXCreateBox(device, 1, 1, 1, &box, nullptr), S_OK);
  const DWORD stride = box->GetNumBytesPerVertex();
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(box->GetVertexBuffer(&vb), S_OK);
  float* p = nullptr;
  // Through the device buffer, read back through the mesh and its clone.
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&p), 0), D3D_OK);
  p[0] = 7.5f;
  vb->Unlock();
  ASSERT_EQ(box->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p)), S_OK);
  EXPECT_EQ(p[0], 7.5f);
  box->UnlockVertexBuffer();
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(box->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, nullptr, &clone), S_OK);
  ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p)), S_OK);
  EXPECT_EQ(p[0], 7.5f);
  clone->UnlockVertexBuffer();
  clone->Release();
  // Through the mesh, read back through the device buffer: every vertex
  // pushed far behind the camera, so nothing of the box is drawn.
  EXPECT_NE(draw(box), 0xFF000000u);
  std::uint8_t* bytes = nullptr;
  ASSERT_EQ(box->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes)), S_OK);
  for (DWORD v = 0; v < box->GetNumVertices(); ++v) reinterpret_cast<float*>(bytes + v * stride)[2] = 50.0f;
  box->UnlockVertexBuffer();
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&p), D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(p[2], 50.0f);
  vb->Unlock();
  EXPECT_EQ(draw(box), 0xFF000000u);
  vb->Release();
  box->Release();
}
