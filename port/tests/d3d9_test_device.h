#pragma once
// A Direct3D 9 device on a hidden SDL window of its own, for pixel tests on
// Mesa's software rasteriser, and helpers to read back what was drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/d3d9.h"
#include "port/src/d3d9/device.h"
#include "port/src/d3d9/direct3d.h"

namespace d3d9_test {

struct argb {
  std::uint8_t b, g, r, a;
  DWORD value() const { return D3DCOLOR_ARGB(a, r, g, b); }
};

class device_test : public ::testing::Test {
 protected:
  static constexpr UINT width = 64, height = 48;

  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("d3d9 test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    params = default_params();
    port::d3d9::device_impl* d = nullptr;
    ASSERT_EQ(port::d3d9::device_impl::create(static_cast<port::d3d9::direct3d_impl*>(d3d), window, nullptr,
                                              behaviour, &params, &d),
              D3D_OK);
    dev = d;
  }

  void TearDown() override {
    if (dev) {
      EXPECT_EQ(dev->Release(), 0u);
    }
    if (d3d) d3d->Release();
    if (window) SDL_DestroyWindow(window);
  }

  virtual D3DPRESENT_PARAMETERS default_params() {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
  }

  // The pixels of a render target, row 0 at the top.
  std::vector<argb> read(IDirect3DSurface9* target) {
    D3DSURFACE_DESC d{};
    target->GetDesc(&d);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT r{};
    EXPECT_EQ(copy->LockRect(&r, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<argb> out(d.Width * d.Height);
    for (UINT y = 0; y < d.Height; ++y)
      std::memcpy(&out[y * d.Width], static_cast<const char*>(r.pBits) + y * static_cast<UINT>(r.Pitch), d.Width * 4);
    copy->UnlockRect();
    copy->Release();
    read_width = d.Width;
    return out;
  }

  std::vector<argb> read_back_buffer() {
    IDirect3DSurface9* bb = nullptr;
    EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    auto px = read(bb);
    bb->Release();
    return px;
  }

  argb at(const std::vector<argb>& px, UINT x, UINT y) const { return px[y * read_width + x]; }
  DWORD rgb_at(const std::vector<argb>& px, UINT x, UINT y) const { return at(px, x, y).value() & 0xFFFFFF; }

  // Untextured, unlit drawing of pre-transformed vertices.
  struct tl_vertex {
    float x, y, z, rhw;
    DWORD colour;
  };
  static constexpr DWORD tl_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

  void draw_rect_tl(float x0, float y0, float x1, float y1, DWORD colour, float z = 0.5f) {
    const tl_vertex v[4] = {{x0, y0, z, 1, colour}, {x1, y0, z, 1, colour}, {x1, y1, z, 1, colour}, {x0, y1, z, 1, colour}};
    dev->SetFVF(tl_fvf);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(tl_vertex)), D3D_OK);
  }

  SDL_Window* window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  D3DPRESENT_PARAMETERS params{};
  DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
  UINT read_width = width;
};

}  // namespace d3d9_test
