// Texture, cube-texture and static-mesh loaders on a real device: suffix
// probing, the shared error texture and its pattern on the GPU, the mesh
// flip, flags 0 and 1, the error mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/gfx/loaders/error_resources.h"
#include "engine/gfx/loaders/static_mesh_loader.h"
#include "engine/gfx/loaders/texture_loader.h"
#include "loader_device_fixture.h"

namespace {

// Copies the four bytes at y * Pitch + x * 4 of the top level; rows are stepped by Pitch because
// the driver may pad them. A failed lock gives 0, which a transparent black texel would give too.
std::uint32_t texel(IDirect3DTexture9* t, int x, int y) {
  D3DLOCKED_RECT lr{};
  std::uint32_t c = 0;
  if (SUCCEEDED(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) {
    std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
    t->UnlockRect(0);
  }
  return c;
}

}  // namespace

// The doubled colon leaves an empty entry between .tga and .png, and the loader has to drop it so
// that three suffixes remain. Both both.png and both.dds exist, so the first load shows that the
// earlier suffix wins.
TEST_F(loader_device_test, suffixes_are_probed_in_order_and_a_suffixed_name_is_kept) {
  krel::texture_loader loader(dx, L"loaders/", L".tga:.png::.dds");
  EXPECT_EQ(loader.suffixes(), (std::vector<std::wstring>{L".tga", L".png", L".dds"}));
  EXPECT_TRUE(logs.has("resource", "  texture suffix: .png"));
  IDirect3DTexture9* png = loader.load(L"both", 0);
  EXPECT_EQ(texel(png, 0, 0), 0xFFFF0000u);
  EXPECT_TRUE(logs.has("resource", "Loading texture `loaders/both.png'..."));
  EXPECT_TRUE(logs.has("resource", " Loaded. 2 x 2 x 1 @ D3DFMT_A8R8G8B8(3)"));
  // The name already ends in a listed suffix and must be taken as it stands; probing by order
  // would pick the .png again.
  IDirect3DTexture9* dds = loader.load(L"both.dds", 0);
  EXPECT_EQ(texel(dds, 1, 1), 0xFF0000FFu);
  EXPECT_TRUE(logs.has("resource", "Loading texture `loaders/both.dds'..."));
  // The format is named as everywhere else in the logs, also one that only
  // a 16-bit DDS brings.
  IDirect3DTexture9* x4 = loader.load(L"x4r4g4b4", 0);
  EXPECT_EQ(texel(x4, 0, 0), 0xFFFF0000u);
  EXPECT_TRUE(logs.has("resource", " Loaded. 2 x 2 x 1 @ D3DFMT_X4R4G4B4(4)"));
  png->Release();
  dds->Release();
  x4->Release();
}

// Each load hands the caller a reference of its own, even when two names get the same texture, so
// a, b and c are each released.
TEST_F(loader_device_test, missing_and_broken_textures_share_one_error_texture_until_a_loss) {
  krel::texture_loader loader(dx, L"loaders/", L".tga:.png:.dds");
  IDirect3DTexture9* a = loader.load(L"absent", 0);
  IDirect3DTexture9* b = loader.load(L"broken", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Sharing the texture does not silence the second failure: each of the two names leaves its own
  // line.
  EXPECT_EQ(logs.find("resource", " Not found. Returning err_texture").size(), 2u);
  loader.device_lost();
  IDirect3DTexture9* c = loader.load(L"absent", 0);
  EXPECT_NE(c, nullptr);
  a->Release();
  b->Release();
  c->Release();
  krel::cube_texture_loader cubes(dx, L"loaders/", L".dds");
  IDirect3DCubeTexture9* cube = cubes.load(L"both", 0);  // a plain image is no cube
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(logs.has("resource", "Loading cube texture `loaders/both.dds'..."));
  D3DSURFACE_DESC desc{};
  cube->GetLevelDesc(0, &desc);
  // The width is what shows that the substitute cube came back, as the pointer alone would not
  // tell.
  EXPECT_EQ(desc.Width, 32u);
  cube->Release();
}

TEST_F(loader_device_test, the_error_texture_pattern_reaches_the_screen) {
  IDirect3DTexture9* t = krel::make_err_texture(device);
  for (int y = 0; y < 32; y += 3)
    for (int x = 0; x < 32; x += 5) ASSERT_EQ(texel(t, x, y), krel::err_texture_pixel(x, y)) << x << "," << y;
  // The loop above takes its expected values from err_texture_pixel itself, so these fixed colours
  // pin the function down separately.
  EXPECT_EQ(krel::err_texture_pixel(4, 0), 0x80FF8080u);
  EXPECT_EQ(krel::err_texture_pixel(8, 0), 0xFF000000u);
  EXPECT_EQ(krel::err_texture_pixel(12, 0), 0xFFFF8080u);
  // One texel per pixel (the half-pixel offset of pre-transformed vertices).
  struct v {
    // The field order is the one D3DFVF_XYZRHW | D3DFVF_TEX1 describes. With the left edge at
    // -0.5, the centre of pixel 5 lies 5.5 pixels into the 32-wide quad, so u is 5.5 / 32, the
    // middle of texel 5.
    float x, y, z, rhw, u, t;
  } quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {31.5f, -0.5f, 0, 1, 1, 0}, {31.5f, 31.5f, 0, 1, 1, 1}, {-0.5f, 31.5f, 0, 1, 0, 1}};
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1, 0);
  device->BeginScene();
  device->SetTexture(0, t);
  // Point sampling keeps neighbouring texels from blending into the compared colours.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // The stage passes the texture colour on alone, so the missing vertex colour has no influence.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, quad, sizeof(v));
  device->EndScene();
  device->SetTexture(0, nullptr);
  // Starting at 1 in steps of 4 takes 8 x 8 samples, one from each 4 x 4 cell. The mask drops the
  // pattern's alpha, which pixel() does not return.
  for (int y = 1; y < 32; y += 4)
    for (int x = 1; x < 32; x += 4) EXPECT_EQ(pixel(x, y), krel::err_texture_pixel(x, y) & 0xFFFFFFu) << x << "," << y;
  t->Release();
}

// Mirroring negates z and turns the winding round, so the loader also swaps two corners of each
// face to keep its front side. Corner depths 1, 2, 3 become -1, -3, -2 when read through the
// indices.
TEST_F(loader_device_test, a_one_triangle_mesh_is_mirrored_and_rewound) {
  krel::static_mesh_loader loader(dx, L"loaders/");
  ID3DXMesh* managed = loader.load(L"tri", 0);
  ID3DXMesh* system = loader.load(L"tri", 1);
  ASSERT_NE(managed, system);
  EXPECT_EQ(managed->GetOptions(), D3DXMESH_MANAGED);
  EXPECT_EQ(system->GetOptions(), D3DXMESH_SYSTEMMEM);
  float* v = nullptr;
  ASSERT_EQ(managed->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
  // Vertex layout: position, normal. Optimising keeps first-use order.
  EXPECT_FLOAT_EQ(v[2], -1.0f);
  EXPECT_FLOAT_EQ(v[5], -1.0f);
  managed->UnlockVertexBuffer();
  std::uint16_t* ix = nullptr;
  managed->LockIndexBuffer(0, reinterpret_cast<void**>(&ix));
  float z[3];
  for (int k = 0; k < 3; ++k) z[k] = v[ix[k] * 6 + 2];
  managed->UnlockIndexBuffer();
  EXPECT_EQ(std::vector<float>(z, z + 3), (std::vector<float>{-1, -3, -2}));  // (0, 2, 1)
  managed->Release();
  system->Release();

  ID3DXMesh* bare = loader.load(L"no_normals", 0);
  EXPECT_EQ(bare->GetFVF(), DWORD(D3DFVF_XYZ));
  bare->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  // Positions alone make three floats a vertex, so z sits at 2, 5 and 8. The sum -1 - 2 - 3 = -6
  // holds whatever order the optimisation leaves the vertices in.
  EXPECT_FLOAT_EQ(v[0 * 3 + 2] + v[1 * 3 + 2] + v[2 * 3 + 2], -6.0f);
  bare->UnlockVertexBuffer();
  bare->Release();
}

TEST_F(loader_device_test, broken_meshes_share_the_error_mesh) {
  krel::static_mesh_loader loader(dx, L"loaders/");
  ID3DXMesh* a = loader.load(L"broken", 0);
  ID3DXMesh* b = loader.load(L"absent", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // The shipped-content test below relies on this face count to recognise the error mesh.
  EXPECT_EQ(a->GetNumFaces(), 64u);
  EXPECT_EQ(a->GetNumVertices(), 300u);
  EXPECT_EQ(a->GetNumBytesPerVertex(), 32u);
  EXPECT_TRUE(logs.has("resource", "Failed to load `loaders/broken.x', creating error-mesh"));
  a->Release();
  b->Release();
}

// The flip must leave an adjacency that matches the rewound faces, or the
// optimisation that follows it refuses the mesh.
TEST_F(loader_device_test, the_flip_brings_the_adjacency_along) {
  ID3DXMesh* m = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &m), S_OK);
  float* v = nullptr;
  m->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  const float p[12] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  std::memcpy(v, p, sizeof p);
  m->UnlockVertexBuffer();
  std::uint16_t* ix = nullptr;
  m->LockIndexBuffer(0, reinterpret_cast<void**>(&ix));
  // The two faces share the edge 0-2. It is the third edge of face 0 and the first of face 1, so
  // the adjacency starts as {none, none, 1, 0, none, none}. Rewound to (0, 2, 1) and (0, 3, 2),
  // the faces need {1, none, none, none, none, 0}.
  const std::uint16_t faces[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(ix, faces, sizeof faces);
  m->UnlockIndexBuffer();
  std::vector<DWORD> adjacency(6), stale(6), expected(6);
  m->GenerateAdjacency(0, adjacency.data());
  // The copy has to be taken before the flip, which rewrites the adjacency in place.
  stale = adjacency;
  ASSERT_EQ(krel::flip_mesh_handedness(m, adjacency.data()), S_OK);
  m->GenerateAdjacency(0, expected.data());
  EXPECT_EQ(adjacency, expected);
  const DWORD opt = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE;
  // The refused call comes first, while the faces still have the order both arrays were made for;
  // a successful optimisation may reorder them.
  EXPECT_EQ(m->OptimizeInplace(opt, stale.data(), nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(m->OptimizeInplace(opt, adjacency.data(), nullptr, nullptr, nullptr), S_OK);
  m->Release();
}

// The textures and meshes the content tool ships load without falling back.
TEST_F(loader_device_test, the_shipped_textures_and_meshes_load) {
  const std::string data = KREL_RUN_DIR "/data";
  krel::testing::vfs_mount shipped;
  // Content that is already reachable is used without mounting. The check is repeated afterwards
  // because a mount can succeed on a folder that lacks the textures, and the test then skips
  // instead of failing.
  if (!PHYSFS_exists("texture/checker.png") && !shipped.mount(data, nullptr))
    GTEST_SKIP() << "no generated content in " << data;
  if (!PHYSFS_exists("texture/checker.png")) GTEST_SKIP() << "no generated content in " << data;
  krel::texture_loader textures(dx, L"texture/", L".tga:.png:.dds");
  for (const wchar_t* name : {L"checker", L"brushed", L"stone"}) {
    IDirect3DTexture9* t = textures.load(name, 0);
    ASSERT_NE(t, nullptr);
    // More than one level means that the mip chain is there.
    EXPECT_GT(t->GetLevelCount(), 1u) << krel::to_narrow(name);
    t->Release();
  }
  krel::cube_texture_loader cubes(dx, L"cube_texture/", L".dds");
  IDirect3DCubeTexture9* sky = cubes.load(L"sky", 0);
  ASSERT_NE(sky, nullptr);
  sky->Release();
  krel::static_mesh_loader meshes(dx, L"mesh/");
  for (const wchar_t* name : {L"unit_box", L"ball", L"brick"}) {
    ID3DXMesh* m = meshes.load(name, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->GetNumFaces(), 64u) << krel::to_narrow(name);  // not the error mesh
    m->Release();
  }
  // The loaders return usable substitutes on failure, so the non-null checks above cannot show a
  // fallback; the log can.
  EXPECT_FALSE(logs.has("resource", "Returning err_texture"));
  EXPECT_FALSE(logs.has("resource", "creating error-mesh"));
  EXPECT_FALSE(logs.has("resource", "Failed to optimize mesh"));
}
