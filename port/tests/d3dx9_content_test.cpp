// The effects we ship, compiled from content/shader and drawn on the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "d3dx9_gpu_fixture.h"

namespace {

// Each test gets a freshly compiled igui.fx with screen_params set for a square target of size
// pixels. A test picks its technique before calling draw_passes.
struct d3dx9_igui : d3dx9_test::gpu {
  ID3DXEffect* e = nullptr;
  void SetUp() override {
    gpu::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the code
    // below would go on to use the device.
    if (IsSkipped()) return;
    ID3DXBuffer* err = nullptr;
    HRESULT hr = D3DXCreateEffectFromFileA(device, KREL_SOURCE_DIR "/content/shader/igui.fx", nullptr, nullptr,
                                           D3DXFX_NOT_CLONEABLE, nullptr, &e, &err);
    ASSERT_EQ(hr, S_OK) << (err ? static_cast<const char*>(err->GetBufferPointer()) : "");
    // Scale in the first two values, offset in the last two, taking pixel positions to clip space
    // with y flipped. For a size of 32, x = 0 becomes -1.03125 and x = 32 becomes 0.96875. The
    // extra 1/size moves everything half a pixel left and up, which lines pixel edges up with
    // Direct3D 9's integer pixel centres.
    float sp[4] = {2.0f / size, -2.0f / size, -1 - 1.0f / size, 1 + 1.0f / size};
    e->SetFloatArray("screen_params", sp, 4);
  }
  void TearDown() override {
    // The effect is still null when SetUp skipped or failed to compile it.
    if (e) e->Release();
  }
  // Draws one quad through each pass of the current technique. The four vertices go round the
  // outline, since the indices split it into 0-1-2 and 0-2-3; the caller brackets the call with
  // BeginScene and EndScene.
  void draw_passes(const void* v, UINT stride, DWORD fvf) {
    const WORD idx[6] = {0, 1, 2, 0, 2, 3};
    UINT n = 0;
    e->Begin(&n, 0);
    for (UINT p = 0; p < n; ++p) {
      e->BeginPass(p);
      device->SetFVF(fvf);
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v, stride);
      e->EndPass();
    }
    e->End();
  }
};

}  // namespace

TEST_F(d3dx9_igui, the_first_technique_draws_batched_quads_with_their_colour) {
  D3DXHANDLE first = nullptr;
  ASSERT_EQ(e->FindNextValidTechnique(nullptr, &first), S_OK);
  e->SetTechnique(first);
  // The other techniques are looked up by name, so renaming one in the effect file fails here.
  for (const char* t : {"only_texture", "only_color", "t_write_z"}) EXPECT_NE(e->GetTechniqueByName(t), nullptr) << t;
  // The batch's vertices: pixel position, texture coordinate, colour; c0 set
  // on the device after the pass began, as the batch does.
  struct vertex {
    float x, y, u, v;
    std::uint32_t colour;
  };
  // Red, green and blue all differ, so swapped channels in the vertex colour would change the
  // result.
  const std::uint32_t c = 0xFF4080C0u;
  const vertex quad[4] = {{8, 8, 0, 0, c}, {24, 8, 1, 0, c}, {24, 24, 1, 1, c}, {8, 24, 0, 1, c}};
  // With no texture set, the quad must still come out in exactly its vertex colour.
  e->SetTexture("tex_0", nullptr);
  clear(0xFF000000u);
  device->BeginScene();
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  UINT n = 0;
  e->Begin(&n, 0);
  ASSERT_EQ(n, 1u);
  e->BeginPass(0);
  float sp[4] = {2.0f / size, -2.0f / size, -1 - 1.0f / size, 1 + 1.0f / size};
  device->SetVertexShaderConstantF(0, sp, 1);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);  // replaced below by the batch's own layout
  // Offsets 0, 8 and 16 mirror struct vertex, whose size of 20 bytes is the stride passed to the
  // draw; change them together.
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                    D3DDECL_END()};
  IDirect3DVertexDeclaration9* vd = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(decl, &vd), S_OK);
  device->SetVertexDeclaration(vd);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, quad, sizeof(vertex));
  e->EndPass();
  e->End();
  device->EndScene();
  vd->Release();
  // The quad spans 8 to 24, so (16, 16) is inside it and (2, 2) still shows the clear colour.
  EXPECT_EQ(pixel(16, 16), c);
  EXPECT_EQ(pixel(2, 2), 0xFF000000u);
}

TEST_F(d3dx9_igui, only_color_blends_the_fade_colour) {
  e->SetTechnique("only_color");
  D3DXVECTOR4 half_red(1, 0, 0, 0.5f);
  e->SetVector("g_color0", &half_red);
  const float rect[4][3] = {{0, 0, 0}, {float(size), 0, 0}, {float(size), float(size), 0}, {0, float(size), 0}};
  clear(0xFF0000FFu);
  device->BeginScene();
  draw_passes(rect, 12, D3DFVF_XYZ);
  device->EndScene();
  D3DCOLOR p = pixel(5, 5);
  // Half of red over opaque blue leaves 0.5 * 255, about 128, in red and about 127 in blue; the
  // tolerance of 2 absorbs rounding.
  EXPECT_NEAR(int((p >> 16) & 255), 128, 2);
  EXPECT_NEAR(int(p & 255), 127, 2);
}

TEST_F(d3dx9_igui, t_write_z_writes_depth_and_no_colour) {
  e->SetTechnique("t_write_z");
  e->SetFloat("z_value", 0.0f);
  // Covers x from 0 to 16 with z_value at 0, the nearest depth.
  const float left_half[4][3] = {{0, 0, 0}, {16, 0, 0}, {16, float(size), 0}, {0, float(size), 0}};
  clear(0xFF000000u);
  device->BeginScene();
  draw_passes(left_half, 12, D3DFVF_XYZ);
  EXPECT_EQ(pixel(4, 16), 0xFF000000u);  // no colour written
  // A quad at depth 0.5 over everything now shows only on the right half.
  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  // On the left 0.5 is not less than or equal to the stored 0, so the second quad is rejected
  // there.
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
  // Stage 0 outputs the texture factor alone, making the quad white whatever its vertices or
  // texture hold.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  draw_full_quad();
  device->EndScene();
  EXPECT_EQ(pixel(4, 16), 0xFF000000u);
  EXPECT_EQ(pixel(28, 16), 0xFFFFFFFFu);
  // These four go back to their Direct3D 9 defaults so that later drawing on the device doesn't
  // inherit them. The depth function and texture factor set above already equal their defaults.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
}
