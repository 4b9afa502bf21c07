// The screen-space drawing helpers and the buffer creators on a real device:
// each draws where a wrong corner, index or coordinate would put it
// elsewhere, and the back buffer is read back.
#include <stdexcept>

#include "engine/gfx/device/buffers.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/quads/screen_quads.h"
#include "gui_device_fixture.h"

namespace {

class screen_quads : public gui_device_test {
 protected:
  // Runs draw inside every pass of one of igui's techniques, with the
  // pixel-to-clip constants of this back buffer.
  template <typename F>
  void with_igui(const char* technique, F draw) {
    krel::resource_handle<ID3DXEffect> fx = effects->get(L"igui");
    D3DXVECTOR4 params;
    krel::compute_screen_params(&params.x, width, height);
    fx->SetVector("screen_params", &params);
    krel::technique_scope t(fx.get(), technique);
    krel::effect_pass_scope passes(fx);
    for (; passes.pass_index < passes.pass_count; passes.next()) draw();
    passes.end();
  }
  void clear(D3DCOLOR c) { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c, 1.0f, 0); }
  // Every pixel of the box [x0, x1) x [y0, y1) and its one-pixel ring:
  // inside must be `in`, the ring `out`.
  void expect_box(int x0, int y0, int x1, int y1, D3DCOLOR in, D3DCOLOR out) {
    for (int y = y0 - 1; y <= y1; ++y)
      for (int x = x0 - 1; x <= x1; ++x) {
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        EXPECT_EQ(pixel(x, y), inside ? in : out) << x << "," << y;
      }
  }
};

TEST_P(screen_quads, a_depth_rectangle_without_its_effect_is_an_error) {
  const krel::resource_handle<ID3DXEffect> none;
  EXPECT_THROW(krel::draw_zwrite_rect(*dx, krel::pixel_rect{0, 0, 4, 4}, none, 0.5f), std::logic_error);
}

TEST_P(screen_quads, a_rectangle_fills_exactly_its_pixels) {
  clear(0xFF000000u);
  device->BeginScene();
  const D3DXVECTOR4 red(1, 0, 0, 1);
  effects->get(L"igui")->SetVector("g_color0", &red);
  with_igui("only_color", [&] { krel::draw_rect(krel::pixel_rect{10, 6, 8, 5}, device); });
  device->EndScene();
  expect_box(10, 6, 18, 11, 0xFF0000u, 0u);
}

// Four texels, one per quadrant; the coordinates mirrored left to right
// swap the columns. Clamped, the corner pixels read their texel alone.
TEST_P(screen_quads, a_textured_rectangle_maps_its_coordinates_to_its_corners) {
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  tex->LockRect(0, &lr, nullptr, 0);
  const D3DCOLOR texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};  // rows: red green / blue white
  for (int i = 0; i < 4; ++i) static_cast<D3DCOLOR*>(lr.pBits)[(i / 2) * lr.Pitch / 4 + i % 2] = texels[i];
  tex->UnlockRect(0);
  effects->get(L"igui")->SetTexture("tex_0", tex);
  clear(0xFF000000u);
  device->BeginScene();
  with_igui("only_texture", [&] {
    krel::draw_textured_rect(krel::tex_rect{0, 0, 1, 1}, krel::pixel_rect{4, 4, 16, 16}, device);
    krel::draw_textured_rect(krel::tex_rect{1, 0, 0, 1}, krel::pixel_rect{30, 4, 16, 16}, device);
  });
  device->EndScene();
  effects->get(L"igui")->SetTexture("tex_0", nullptr);
  tex->Release();
  EXPECT_EQ(pixel(4, 4), 0xFF0000u);
  EXPECT_EQ(pixel(19, 4), 0x00FF00u);
  EXPECT_EQ(pixel(4, 19), 0x0000FFu);
  EXPECT_EQ(pixel(19, 19), 0xFFFFFFu);
  EXPECT_EQ(pixel(3, 4), 0u);
  EXPECT_EQ(pixel(20, 19), 0u);
  EXPECT_EQ(pixel(30, 4), 0x00FF00u);
  EXPECT_EQ(pixel(45, 4), 0xFF0000u);
  EXPECT_EQ(pixel(30, 19), 0xFFFFFFu);
  EXPECT_EQ(pixel(45, 19), 0x0000FFu);
}

// Corners given top-left, top-right, bottom-right, bottom-left: both
// triangles together cover the whole quad, its diagonal corners included.
TEST_P(screen_quads, a_user_memory_quad_covers_all_four_corners) {
  struct vertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
  };
  const vertex v[4] = {{8, 8, 0, 0xFF00FFFFu, 0, 0},
                       {20, 8, 0, 0xFF00FFFFu, 1, 0},
                       {20, 18, 0, 0xFF00FFFFu, 1, 1},
                       {8, 18, 0, 0xFF00FFFFu, 0, 1}};
  clear(0xFF000000u);
  device->BeginScene();
  effects->get(L"igui")->SetTexture("tex_0", nullptr);
  with_igui("quads", [&] { krel::draw_quad_up(device, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, v, sizeof(vertex)); });
  device->EndScene();
  expect_box(8, 8, 20, 18, 0x00FFFFu, 0u);
}

// The depth rectangle leaves the colour alone and writes its z: a
// rectangle drawn behind it afterwards shows only around it.
TEST_P(screen_quads, a_depth_rectangle_writes_depth_and_no_colour) {
  clear(0xFF0000FFu);
  device->BeginScene();
  krel::draw_zwrite_rect(*dx, krel::pixel_rect{12, 10, 10, 8}, effects->get(L"igui"), 0.25f);
  device->EndScene();
  expect_box(12, 10, 22, 18, 0x0000FFu, 0x0000FFu);
  struct vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
  };
  const D3DCOLOR c = 0xFFFFFF00u;
  const vertex v[4] = {{4, 4, 0.5f, 1, c}, {40, 4, 0.5f, 1, c}, {40, 30, 0.5f, 1, c}, {4, 30, 0.5f, 1, c}};
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->BeginScene();
  krel::draw_quad_up(device, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, v, sizeof(vertex));
  device->EndScene();
  expect_box(12, 10, 22, 18, 0x0000FFu, 0xFFFF00u);
}

// Two quads from a created vertex buffer through the created index buffer
// with the quad pattern: both land, the gap between them stays clear.
TEST_P(screen_quads, created_buffers_draw_quads_by_the_quad_pattern) {
  struct vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
  };
  const DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
  IDirect3DVertexBuffer9* vb = krel::create_vertex_buffer(device, 8 * sizeof(vertex), fvf, D3DPOOL_DEFAULT);
  IDirect3DIndexBuffer9* ib = krel::create_dynamic_index_buffer(device, 12, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
  ASSERT_NE(vb, nullptr);
  ASSERT_NE(ib, nullptr);
  krel::ib_lock(ib, 2);
  vertex* v = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
  const float xs[2] = {4, 24};
  for (int q = 0; q < 2; ++q) {
    const float x0 = xs[q], x1 = x0 + 10, y0 = 6, y1 = 14;
    const vertex corners[4] = {{x0, y0, 0.5f, 1, 0xFFFF8000u}, {x1, y0, 0.5f, 1, 0xFFFF8000u},
                               {x1, y1, 0.5f, 1, 0xFFFF8000u}, {x0, y1, 0.5f, 1, 0xFFFF8000u}};
    for (int k = 0; k < 4; ++k) v[q * 4 + k] = corners[k];
  }
  vb->Unlock();
  clear(0xFF000000u);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetFVF(fvf);
  device->SetStreamSource(0, vb, 0, sizeof(vertex));
  device->SetIndices(ib);
  device->BeginScene();
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK);
  device->EndScene();
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetIndices(nullptr);
  ib->Release();
  vb->Release();
  expect_box(4, 6, 14, 14, 0xFF8000u, 0u);
  expect_box(24, 6, 34, 14, 0xFF8000u, 0u);
}

INSTANTIATE_TEST_SUITE_P(sizes, screen_quads, ::testing::Values(screen_size{64, 48}),
                         [](const ::testing::TestParamInfo<screen_size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
