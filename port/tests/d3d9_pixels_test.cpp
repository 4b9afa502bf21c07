// Pixel tests of the Direct3D 9 translation: each case draws something a
// swapped sign or argument would put elsewhere, and reads it back.
#include <bit>
#include <cstring>

#include "d3d9_test_device.h"

namespace {

using d3d9_test::argb;

class d3d9_pixels : public d3d9_test::device_test {};

TEST_F(d3d9_pixels, clear_fills_the_viewport_only_and_ignores_write_masks) {
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
  const D3DVIEWPORT9 vp{8, 4, 16, 10, 0.0f, 1.0f};
  ASSERT_EQ(dev->SetViewport(&vp), D3D_OK);
  dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC08040, 1.0f, 0), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 8, 4), 0xC08040u);     // top-left corner of the viewport
  EXPECT_EQ(rgb_at(px, 23, 13), 0xC08040u);   // bottom-right corner
  EXPECT_EQ(rgb_at(px, 7, 4), 0x102030u);
  EXPECT_EQ(rgb_at(px, 24, 13), 0x102030u);
  EXPECT_EQ(rgb_at(px, 8, 3), 0x102030u);
  EXPECT_EQ(rgb_at(px, 8, 14), 0x102030u);
}

TEST_F(d3d9_pixels, clear_with_rectangles_clips_them_to_the_viewport) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const D3DRECT r{2, 3, 6, 5};
  ASSERT_EQ(dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 2, 3), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 5, 4), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 6, 4), 0u);
  EXPECT_EQ(rgb_at(px, 5, 5), 0u);
}

TEST_F(d3d9_pixels, clear_stays_inside_the_scissor_rectangle_while_the_test_is_on) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const RECT scissor{4, 2, 10, 8};
  dev->SetScissorRect(&scissor);
  dev->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
  const D3DRECT r{8, 6, 20, 20};  // a rectangle reaching past the scissor's corner
  ASSERT_EQ(dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  dev->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  const D3DRECT off{0, 20, 2, 22};  // the scissor no longer holds
  ASSERT_EQ(dev->Clear(1, &off, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 4, 2), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 7, 5), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 3, 2), 0u);
  EXPECT_EQ(rgb_at(px, 10, 7), 0u);
  EXPECT_EQ(rgb_at(px, 4, 8), 0u);
  EXPECT_EQ(rgb_at(px, 9, 7), 0x0000FFu);
  EXPECT_EQ(rgb_at(px, 12, 12), 0u);
  EXPECT_EQ(rgb_at(px, 1, 21), 0x00FF00u);
}

// A 1-pixel-wide rectangle from x = 10 to 11 in D3D9's screen space covers
// the pixel column 10 only (pixel centres on integer coordinates, top-left
// fill rule), rows 5 and 6 for y from 5 to 7.
TEST_F(d3d9_pixels, screen_space_rectangle_lands_on_the_pixels_d3d9_fills) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  draw_rect_tl(10.0f, 5.0f, 11.0f, 7.0f, 0xFFFFFFFF);
  const auto px = read_back_buffer();
  for (UINT y = 3; y < 9; ++y)
    for (UINT x = 8; x < 13; ++x) {
      const bool inside = x == 10 && (y == 5 || y == 6);
      EXPECT_EQ(rgb_at(px, x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

// The same through the transform pipeline: a screen-parameter projection
// (x * 2/w - 1 - 1/w) puts pixel coordinates half a pixel up and left, so a
// quad from pixel 10 to 12 fills columns 10 and 11 exactly, as a D3D9 quad
// drawn with compute_screen_params does.
TEST_F(d3d9_pixels, transformed_quad_with_half_pixel_offset_fills_whole_pixels) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  D3DMATRIX proj{};
  proj._11 = 2.0f / width;
  proj._22 = -2.0f / height;
  proj._33 = 1.0f;
  proj._44 = 1.0f;
  proj._41 = -1.0f - 1.0f / width;
  proj._42 = 1.0f + 1.0f / height;
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  struct v3 {
    float x, y, z;
    DWORD c;
  };
  const v3 q[4] = {{9.5f, 3.5f, 0, 0xFFFFFFFF}, {11.5f, 3.5f, 0, 0xFFFFFFFF}, {11.5f, 5.5f, 0, 0xFFFFFFFF}, {9.5f, 5.5f, 0, 0xFFFFFFFF}};
  // With the half-pixel shift built into the projection, D3D9 maps 9.5 to
  // 9.0 on screen: the quad spans 9..11 and fills columns 9 and 10.
  dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(v3)), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 8, 3), 0u);
  EXPECT_EQ(rgb_at(px, 9, 3), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 10, 4), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 11, 4), 0u);
  EXPECT_EQ(rgb_at(px, 9, 2), 0u);
  EXPECT_EQ(rgb_at(px, 9, 5), 0u);
}

TEST_F(d3d9_pixels, viewport_origin_is_top_left_and_maps_clip_space_into_it) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const D3DVIEWPORT9 vp{4, 2, 20, 10, 0.0f, 1.0f};
  dev->SetViewport(&vp);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  struct v3 {
    float x, y, z;
    DWORD c;
  };
  // The upper half of clip space (y > 0) in red, the lower in green.
  const v3 top[4] = {{-1, 1, 0, 0xFFFF0000}, {1, 1, 0, 0xFFFF0000}, {1, 0, 0, 0xFFFF0000}, {-1, 0, 0, 0xFFFF0000}};
  const v3 bottom[4] = {{-1, 0, 0, 0xFF00FF00}, {1, 0, 0, 0xFF00FF00}, {1, -1, 0, 0xFF00FF00}, {-1, -1, 0, 0xFF00FF00}};
  dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, top, sizeof(v3));
  dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, bottom, sizeof(v3));
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 4, 2), 0xFF0000u);
  EXPECT_EQ(rgb_at(px, 23, 6), 0xFF0000u);
  EXPECT_EQ(rgb_at(px, 4, 7), 0x00FF00u);
  EXPECT_EQ(rgb_at(px, 23, 11), 0x00FF00u);
  EXPECT_EQ(rgb_at(px, 3, 2), 0u);
  EXPECT_EQ(rgb_at(px, 24, 11), 0u);
  EXPECT_EQ(rgb_at(px, 4, 12), 0u);
}

// D3D clip depth runs from 0 at the near plane to w; MinZ/MaxZ squeeze it.
TEST_F(d3d9_pixels, depth_range_is_zero_to_one_and_follows_the_viewport) {
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.3f, 0);
  struct v3 {
    float x, y, z;
    DWORD c;
  };
  auto quad = [&](float x0, float x1, float z, DWORD c) {
    const v3 q[4] = {{x0, 1, z, c}, {x1, 1, z, c}, {x1, -1, z, c}, {x0, -1, z, c}};
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(v3));
  };
  quad(-1.0f, -0.5f, 0.2f, 0xFFFF0000);  // in front of the cleared 0.3
  quad(-0.5f, 0.0f, 0.4f, 0xFF00FF00);   // behind it
  quad(0.0f, 0.5f, -0.1f, 0xFF0000FF);   // in front of the near plane: clipped
  D3DVIEWPORT9 vp{0, 0, width, height, 0.5f, 1.0f};
  dev->SetViewport(&vp);
  quad(0.5f, 1.0f, 0.0f, 0xFFFFFF00);  // z 0 lands at depth 0.5 > 0.3: hidden
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 4, 20), 0xFF0000u);
  EXPECT_EQ(rgb_at(px, 20, 20), 0u);
  EXPECT_EQ(rgb_at(px, 36, 20), 0u);
  EXPECT_EQ(rgb_at(px, 56, 20), 0u);
}

struct cull_case {
  DWORD mode;
  bool cw_drawn, ccw_drawn;
};

class d3d9_culling : public d3d9_test::device_test, public ::testing::WithParamInterface<cull_case> {};

TEST_P(d3d9_culling, culls_by_d3d_screen_winding) {
  const cull_case c = GetParam();
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, c.mode);
  // Clockwise on screen (y down): top-left, top-right, bottom-left.
  const tl_vertex cw[3] = {{0, 0, 0.5f, 1, 0xFFFF0000}, {30, 0, 0.5f, 1, 0xFFFF0000}, {0, 30, 0.5f, 1, 0xFFFF0000}};
  const tl_vertex ccw[3] = {{34, 0, 0.5f, 1, 0xFF00FF00}, {34, 30, 0.5f, 1, 0xFF00FF00}, {63, 0, 0.5f, 1, 0xFF00FF00}};
  dev->SetFVF(tl_fvf);
  dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(tl_vertex));
  dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(tl_vertex));
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 5, 5), c.cw_drawn ? 0xFF0000u : 0u);
  EXPECT_EQ(rgb_at(px, 38, 5), c.ccw_drawn ? 0x00FF00u : 0u);
}

INSTANTIATE_TEST_SUITE_P(modes, d3d9_culling,
                         ::testing::Values(cull_case{D3DCULL_NONE, true, true}, cull_case{D3DCULL_CCW, true, false},
                                           cull_case{D3DCULL_CW, false, true}));

TEST_F(d3d9_pixels, d3dcolor_vertex_colours_are_argb_words) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  draw_rect_tl(0, 0, 16, 16, 0xFF204080);
  const auto px = read_back_buffer();
  const argb p = at(px, 8, 8);
  EXPECT_EQ(p.r, 0x20);
  EXPECT_EQ(p.g, 0x40);
  EXPECT_EQ(p.b, 0x80);
}

struct blend_case {
  const char* name;
  DWORD src, dest, op;
  DWORD expected;  // rgb over a 0x404040 background, source colour 0x80FF8000 (alpha 0.5)
};

class d3d9_blending : public d3d9_test::device_test, public ::testing::WithParamInterface<blend_case> {};

TEST_P(d3d9_blending, blends_source_over_destination) {
  const blend_case c = GetParam();
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_SRCBLEND, c.src);
  dev->SetRenderState(D3DRS_DESTBLEND, c.dest);
  dev->SetRenderState(D3DRS_BLENDOP, c.op);
  draw_rect_tl(0, 0, 16, 16, 0x80FF8000);
  const auto px = read_back_buffer();
  const argb p = at(px, 8, 8);
  const argb e{static_cast<std::uint8_t>(c.expected & 0xff), static_cast<std::uint8_t>((c.expected >> 8) & 0xff),
               static_cast<std::uint8_t>(c.expected >> 16), 0};
  EXPECT_NEAR(p.r, e.r, 2) << c.name;
  EXPECT_NEAR(p.g, e.g, 2) << c.name;
  EXPECT_NEAR(p.b, e.b, 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    modes, d3d9_blending,
    ::testing::Values(blend_case{"alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xA06020},
                      blend_case{"additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFFC040},
                      blend_case{"both_src_alpha", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0xA06020},
                      blend_case{"modulate", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x402000},
                      blend_case{"rev_subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0x000040},
                      blend_case{"subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, 0xBF4000}),
    [](const auto& info) { return std::string(info.param.name); });

// A 2x2 texture uploaded through LockRect: texel (0, 0) of the locked memory
// is the top-left of the image and lands at the top-left of a quad whose
// corner carries (u, v) = (0, 0).
TEST_F(d3d9_pixels, texture_rows_start_at_the_top_and_stages_modulate) {
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT r{};
  ASSERT_EQ(tex->LockRect(0, &r, nullptr, 0), D3D_OK);
  auto* row0 = static_cast<DWORD*>(r.pBits);
  auto* row1 = reinterpret_cast<DWORD*>(static_cast<char*>(r.pBits) + r.Pitch);
  row0[0] = 0xFFFF0000;  // top-left red
  row0[1] = 0xFF00FF00;  // top-right green
  row1[0] = 0xFF0000FF;  // bottom-left blue
  row1[1] = 0xFFFFFFFF;  // bottom-right white
  ASSERT_EQ(tex->UnlockRect(0), D3D_OK);

  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetTexture(0, tex);
  // Stage 0: texture times the diffuse colour (grey 0x80) for colour,
  // texture alpha times a texture-factor alpha for alpha.
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Stage 1 adds the texture factor's blue.
  dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000040);
  dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  struct tv {
    float x, y, z, rhw;
    DWORD c;
    float u, v;
  };
  const DWORD grey = 0xFF808080;
  const tv q[4] = {{0, 0, 0.5f, 1, grey, 0, 0}, {32, 0, 0.5f, 1, grey, 1, 0}, {32, 32, 0.5f, 1, grey, 1, 1}, {0, 32, 0.5f, 1, grey, 0, 1}};
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(tv)), D3D_OK);
  const auto px = read_back_buffer();
  auto near = [](argb p, int r, int g, int b) {
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
  };
  EXPECT_TRUE(near(at(px, 4, 4), 0x80, 0, 0x40));        // red * grey + blue 0x40
  EXPECT_TRUE(near(at(px, 28, 4), 0, 0x80, 0x40));       // green
  EXPECT_TRUE(near(at(px, 4, 28), 0, 0, 0xC0));          // blue
  EXPECT_TRUE(near(at(px, 28, 28), 0x80, 0x80, 0xC0));   // white
  dev->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(d3d9_pixels, alpha_test_discards_by_reference) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
  draw_rect_tl(0, 0, 8, 8, 0x7FFFFFFF);   // alpha 127 < 128: discarded
  draw_rect_tl(8, 0, 16, 8, 0x80FFFFFF);  // alpha 128: kept
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 4, 4), 0u);
  EXPECT_EQ(rgb_at(px, 12, 4), 0xFFFFFFu);
}

// Rendering into a texture and drawing with it: the render target's row 0
// is its top, like an uploaded texture's.
TEST_F(d3d9_pixels, render_target_texture_reads_back_and_samples_upright) {
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  dev->GetRenderTarget(0, &back);
  ASSERT_EQ(dev->SetRenderTarget(0, level), D3D_OK);
  D3DVIEWPORT9 vp{};
  dev->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 16u);  // a new target resets the viewport
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  draw_rect_tl(0, 0, 16, 8, 0xFFFF0000);  // top half red
  const auto rt_px = read(level);
  EXPECT_EQ(rgb_at(rt_px, 3, 2), 0xFF0000u);
  EXPECT_EQ(rgb_at(rt_px, 3, 12), 0x0000FFu);

  dev->SetRenderTarget(0, back);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetTexture(0, rt);
  struct tv {
    float x, y, z, rhw;
    DWORD c;
    float u, v;
  };
  const tv q[4] = {{0, 0, 0.5f, 1, ~0u, 0, 0}, {16, 0, 0.5f, 1, ~0u, 1, 0}, {16, 16, 0.5f, 1, ~0u, 1, 1}, {0, 16, 0.5f, 1, ~0u, 0, 1}};
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(tv));
  dev->SetTexture(0, nullptr);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 3, 2), 0xFF0000u);
  EXPECT_EQ(rgb_at(px, 3, 12), 0x0000FFu);
  back->Release();
  level->Release();
  rt->Release();
}

TEST_F(d3d9_pixels, lockable_render_target_locks_to_what_was_drawn) {
  IDirect3DSurface9* rt = nullptr;
  ASSERT_EQ(dev->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &rt, nullptr), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  dev->GetRenderTarget(0, &back);
  dev->SetRenderTarget(0, rt);
  dev->SetDepthStencilSurface(nullptr);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80123456, 1.0f, 0);
  D3DLOCKED_RECT r{};
  ASSERT_EQ(rt->LockRect(&r, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(*static_cast<DWORD*>(r.pBits), 0x80123456u);
  rt->UnlockRect();
  dev->SetRenderTarget(0, back);
  back->Release();
  rt->Release();
}

// Left as the render target, a lockable target sets a fence behind its
// drawing; the lock waits on it and returns what was drawn, and whatever
// changes it afterwards (drawing into it again, a colour fill, a written
// lock) shows in the next lock.
TEST_F(d3d9_pixels, a_left_lockable_target_locks_to_its_latest_contents) {
  IDirect3DSurface9* rt = nullptr;
  ASSERT_EQ(dev->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &rt, nullptr), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  dev->GetRenderTarget(0, &back);
  dev->SetDepthStencilSurface(nullptr);
  auto clear_into = [&](D3DCOLOR c) {
    dev->SetRenderTarget(0, rt);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0);
    dev->SetRenderTarget(0, back);
  };
  auto first_pixel = [&] {
    D3DLOCKED_RECT r{};
    EXPECT_EQ(rt->LockRect(&r, nullptr, D3DLOCK_READONLY), D3D_OK);
    const DWORD c = *static_cast<DWORD*>(r.pBits);
    rt->UnlockRect();
    return c;
  };
  clear_into(0xFF102030);
  EXPECT_EQ(first_pixel(), 0xFF102030u);
  EXPECT_EQ(first_pixel(), 0xFF102030u);  // a second lock without a read-back
  clear_into(0xFF405060);
  clear_into(0xFF708090);  // two frames' work, only the last is seen
  EXPECT_EQ(first_pixel(), 0xFF708090u);
  clear_into(0xFFA0B0C0);
  ASSERT_EQ(dev->ColorFill(rt, nullptr, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(first_pixel(), 0xFF00FF00u);
  clear_into(0xFFA0B0C0);
  D3DLOCKED_RECT w{};
  ASSERT_EQ(rt->LockRect(&w, nullptr, 0), D3D_OK);
  *static_cast<DWORD*>(w.pBits) = 0xFF0000FF;
  rt->UnlockRect();
  EXPECT_EQ(first_pixel(), 0xFF0000FFu);
  dev->SetRenderTarget(0, back);
  back->Release();
  rt->Release();
}

TEST_F(d3d9_pixels, vertex_and_index_buffers_draw_with_base_vertex) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(8 * sizeof(tl_vertex), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, tl_fvf,
                                    D3DPOOL_DEFAULT, &vb, nullptr),
            D3D_OK);
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(dev->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  auto* v = static_cast<tl_vertex*>(p);
  for (int i = 0; i < 8; ++i) v[i] = {0, 0, 0.5f, 1, 0};
  // Quad 1 (vertices 4..7) at x 20..30 in green; quad 0 stays degenerate.
  v[4] = {20, 0, 0.5f, 1, 0xFF00FF00};
  v[5] = {30, 0, 0.5f, 1, 0xFF00FF00};
  v[6] = {30, 10, 0.5f, 1, 0xFF00FF00};
  v[7] = {20, 10, 0.5f, 1, 0xFF00FF00};
  vb->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  dev->SetFVF(tl_fvf);
  dev->SetStreamSource(0, vb, 0, sizeof(tl_vertex));
  dev->SetIndices(ib);
  ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 25, 5), 0x00FF00u);
  EXPECT_EQ(rgb_at(px, 15, 5), 0u);
  dev->SetStreamSource(0, nullptr, 0, 0);
  dev->SetIndices(nullptr);
  vb->Release();
  ib->Release();
}

// Buffers freed and made again (GL may hand out the same names) with the
// same layout, alternating with a second pair that stays: each draw shows
// the buffers bound for it, never ones an earlier draw used.
TEST_F(d3d9_pixels, draws_follow_buffers_made_again_with_the_same_layout) {
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetFVF(tl_fvf);
  auto make = [&](float x0, D3DCOLOR c, WORD first, IDirect3DVertexBuffer9** vb, IDirect3DIndexBuffer9** ib) {
    ASSERT_EQ(dev->CreateVertexBuffer(8 * sizeof(tl_vertex), D3DUSAGE_WRITEONLY, tl_fvf, D3DPOOL_MANAGED, vb, nullptr),
              D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib, nullptr), D3D_OK);
    void* p = nullptr;
    (*vb)->Lock(0, 0, &p, 0);
    auto* v = static_cast<tl_vertex*>(p);
    for (int i = 0; i < 8; ++i) v[i] = {0, 0, 0.5f, 1, 0};
    v[first + 0] = {x0, 0, 0.5f, 1, c};
    v[first + 1] = {x0 + 8, 0, 0.5f, 1, c};
    v[first + 2] = {x0 + 8, 8, 0.5f, 1, c};
    v[first + 3] = {x0, 8, 0.5f, 1, c};
    (*vb)->Unlock();
    (*ib)->Lock(0, 0, &p, 0);
    const WORD idx[6] = {first, WORD(first + 1), WORD(first + 2), first, WORD(first + 2), WORD(first + 3)};
    std::memcpy(p, idx, sizeof idx);
    (*ib)->Unlock();
  };
  IDirect3DVertexBuffer9* keep_vb = nullptr;
  IDirect3DIndexBuffer9* keep_ib = nullptr;
  make(0, 0xFFFFFFFF, 0, &keep_vb, &keep_ib);
  const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int round = 0; round < 3; ++round) {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // The quad moves within the buffer each round: a stale buffer would
    // draw nothing or the wrong colour there.
    make(16, colours[round], WORD(round & 1 ? 4 : 0), &vb, &ib);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->SetStreamSource(0, keep_vb, 0, sizeof(tl_vertex));
    dev->SetIndices(keep_ib);
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2), D3D_OK);
    dev->SetStreamSource(0, vb, 0, sizeof(tl_vertex));
    dev->SetIndices(ib);
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2), D3D_OK);
    const auto px = read_back_buffer();
    EXPECT_EQ(rgb_at(px, 4, 4), 0xFFFFFFu) << "round " << round;
    EXPECT_EQ(rgb_at(px, 20, 4), colours[round] & 0xFFFFFFu) << "round " << round;
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    vb->Release();
    ib->Release();
  }
  keep_vb->Release();
  keep_ib->Release();
}

}  // namespace

namespace {

class d3d9_resources : public d3d9_test::device_test {};

// The quad batch's pattern: a discard lock for the first run, then
// no-overwrite appends behind it; every run keeps what it was drawn with.
TEST_F(d3d9_resources, discard_and_no_overwrite_locks_keep_earlier_runs) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(8 * sizeof(tl_vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                    &vb, nullptr),
            D3D_OK);
  dev->SetFVF(tl_fvf);
  dev->SetStreamSource(0, vb, 0, sizeof(tl_vertex));
  auto quad = [](tl_vertex* v, float x, DWORD c) {
    v[0] = {x, 0, 0.5f, 1, c};
    v[1] = {x + 8, 0, 0.5f, 1, c};
    v[2] = {x + 8, 8, 0.5f, 1, c};
    v[3] = {x, 8, 0.5f, 1, c};
  };
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  quad(static_cast<tl_vertex*>(p), 0, 0xFFFF0000);
  vb->Unlock();
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
  ASSERT_EQ(vb->Lock(4 * sizeof(tl_vertex), 4 * sizeof(tl_vertex), &p, D3DLOCK_NOOVERWRITE), D3D_OK);
  quad(static_cast<tl_vertex*>(p), 10, 0xFF00FF00);
  vb->Unlock();
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 4, 2);
  ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  quad(static_cast<tl_vertex*>(p), 20, 0xFF0000FF);
  vb->Unlock();
  dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 4, 4), 0xFF0000u);
  EXPECT_EQ(rgb_at(px, 14, 4), 0x00FF00u);
  EXPECT_EQ(rgb_at(px, 24, 4), 0x0000FFu);
  dev->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
}

// The particle emitters' pattern: every draw discards a large dynamic buffer
// and writes only a few vertices from its start. Each draw shows the
// vertices written for it; a read-only lock (even one asking to discard)
// hands back those bytes and throws nothing away; a lock opened inside a
// discarding one reaches the fresh storage as well.
TEST_F(d3d9_resources, small_discard_locks_draw_what_each_wrote) {
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  constexpr UINT quads = 256;
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(quads * 4 * sizeof(tl_vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                    D3DPOOL_DEFAULT, &vb, nullptr),
            D3D_OK);
  dev->SetFVF(tl_fvf);
  dev->SetStreamSource(0, vb, 0, sizeof(tl_vertex));
  auto quad = [](tl_vertex* v, float x, DWORD c) {
    v[0] = {x, 0, 0.5f, 1, c};
    v[1] = {x + 6, 0, 0.5f, 1, c};
    v[2] = {x + 6, 6, 0.5f, 1, c};
    v[3] = {x, 6, 0.5f, 1, c};
  };
  const DWORD colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  void* p = nullptr;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(vb->Lock(0, 4 * sizeof(tl_vertex), &p, D3DLOCK_DISCARD), D3D_OK);
    quad(static_cast<tl_vertex*>(p), float(8 * i), colours[i]);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
  }
  auto px = read_back_buffer();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rgb_at(px, UINT(8 * i + 3), 3), colours[i] & 0xFFFFFFu) << "draw " << i;

  tl_vertex last[4];
  quad(last, 24, colours[3]);
  ASSERT_EQ(vb->Lock(0, sizeof last, &p, D3DLOCK_READONLY | D3DLOCK_DISCARD), D3D_OK);
  EXPECT_EQ(std::memcmp(p, last, sizeof last), 0);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
  px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 27, 3), colours[3] & 0xFFFFFFu);

  ASSERT_EQ(vb->Lock(0, 4 * sizeof(tl_vertex), &p, D3DLOCK_DISCARD), D3D_OK);
  void* inner = nullptr;
  ASSERT_EQ(vb->Lock(4 * sizeof(tl_vertex), 4 * sizeof(tl_vertex), &inner, D3DLOCK_NOOVERWRITE), D3D_OK);
  quad(static_cast<tl_vertex*>(p), 40, 0xFFFFFFFF);
  quad(static_cast<tl_vertex*>(inner), 50, 0xFF00FFFF);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
  ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 4, 2), D3D_OK);
  px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 43, 3), 0xFFFFFFu);
  EXPECT_EQ(rgb_at(px, 53, 3), 0x00FFFFu);
  dev->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
}

// Cube faces in D3D order (+X, -X, +Y, -Y, +Z, -Z), sampled by direction.
TEST_F(d3d9_resources, cube_faces_sample_by_direction) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(dev->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  const DWORD colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  for (int f = 0; f < 6; ++f) {
    D3DLOCKED_RECT r{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &r, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) reinterpret_cast<DWORD*>(static_cast<char*>(r.pBits) + y * r.Pitch)[x] = colours[f];
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
  }
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetTexture(0, cube);
  struct cv {
    float x, y, z, rhw;
    float u, v, w;
  };
  const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  for (int f = 0; f < 6; ++f) {
    const float x = 2.0f + 8.0f * static_cast<float>(f);
    const float* d = dirs[f];
    const cv q[4] = {{x, 2, 0.5f, 1, d[0], d[1], d[2]}, {x + 6, 2, 0.5f, 1, d[0], d[1], d[2]},
                     {x + 6, 8, 0.5f, 1, d[0], d[1], d[2]}, {x, 8, 0.5f, 1, d[0], d[1], d[2]}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(cv)), D3D_OK);
  }
  const auto px = read_back_buffer();
  for (int f = 0; f < 6; ++f)
    EXPECT_EQ(rgb_at(px, 5 + 8 * static_cast<UINT>(f), 5), colours[f] & 0xFFFFFF) << "face " << f;
  dev->SetTexture(0, nullptr);
  cube->Release();
}

}  // namespace

namespace {

struct sampler_case {
  const char* name;
  DWORD address, filter;
  DWORD expected_left, expected_right;  // at u = 0.25 and u = 1.75 of a quad spanning u 0..2
};

class d3d9_samplers : public d3d9_test::device_test, public ::testing::WithParamInterface<sampler_case> {};

// A 2x1 texture, red then blue, across a quad with u from 0 to 2.
TEST_P(d3d9_samplers, address_and_filter_modes) {
  const sampler_case c = GetParam();
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT r{};
  tex->LockRect(0, &r, nullptr, 0);
  static_cast<DWORD*>(r.pBits)[0] = 0xFFFF0000;
  static_cast<DWORD*>(r.pBits)[1] = 0xFF0000FF;
  tex->UnlockRect(0);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetTexture(0, tex);
  dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
  struct tv {
    float x, y, z, rhw;
    float u, v;
  };
  const tv q[4] = {{0, 0, 0.5f, 1, 0, 0.5f}, {64, 0, 0.5f, 1, 2, 0.5f}, {64, 8, 0.5f, 1, 2, 0.5f}, {0, 8, 0.5f, 1, 0, 0.5f}};
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(tv)), D3D_OK);
  const auto px = read_back_buffer();
  EXPECT_EQ(rgb_at(px, 8, 4), c.expected_left) << c.name;
  EXPECT_EQ(rgb_at(px, 56, 4), c.expected_right) << c.name;
  dev->SetTexture(0, nullptr);
  tex->Release();
}

INSTANTIATE_TEST_SUITE_P(
    modes, d3d9_samplers,
    ::testing::Values(
        // u 0.25 is the red texel's centre; u 1.75 wraps to 0.75 (blue) or
        // clamps to the blue edge texel.
        sampler_case{"wrap_point", D3DTADDRESS_WRAP, D3DTEXF_POINT, 0xFF0000, 0x0000FF},
        sampler_case{"clamp_point", D3DTADDRESS_CLAMP, D3DTEXF_POINT, 0xFF0000, 0x0000FF},
        sampler_case{"mirror_point", D3DTADDRESS_MIRROR, D3DTEXF_POINT, 0xFF0000, 0xFF0000},
        sampler_case{"border_point", D3DTADDRESS_BORDER, D3DTEXF_POINT, 0xFF0000, 0x000000},
        sampler_case{"clamp_linear", D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, 0xFF0000, 0x0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
