/*
 * SetUp opens the window, builds the device from default_params() and behaviour, and copies the
 * resulting pointers into the protected members that tests use. Ownership stays with gpu_, so
 * TearDown releases the device through it and then closes the window. A test draws on dev, calls
 * read or read_back_buffer for a vector of pixels, and looks values up with at or rgb_at. The
 * lookups depend on read_width, which holds the width of the last surface read, so finish with one
 * surface's pixels before reading a surface of another width.
 */
#pragma once
// A Direct3D 9 device on a hidden window of its own, for pixel tests on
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
#include "port/src/win32/sdl_window.h"
#include "port/testing/hidden_window_device.h"

namespace d3d9_test {

// Members follow the little-endian byte order of a 32-bit D3D pixel, so whole rows can be copied
// straight into an array of these. Bytes 00 00 FF FF give a value() of 0xFFFF0000, opaque red.
struct argb {
  std::uint8_t b, g, r, a;
  DWORD value() const { return D3DCOLOR_ARGB(a, r, g, b); }
};

class device_test : public ::testing::Test {
 protected:
  static constexpr UINT width = 64, height = 48;

  void SetUp() override {
    port::testing::device_request request;
    request.window_width = static_cast<int>(width);
    request.window_height = static_cast<int>(height);
    ASSERT_TRUE(gpu_.open_window(request));
    window = port::win32::sdl_window(gpu_.hwnd);
    ASSERT_NE(window, nullptr);
    d3d = gpu_.direct3d;
    params = default_params();
    ASSERT_EQ(gpu_.create_device(params, behaviour), D3D_OK);
    params = gpu_.params;
    dev = gpu_.device;
  }

  void TearDown() override {
    if (gpu_.device) {
      // The count must fall to zero, so a test that still holds a reference to the device fails
      // here.
      EXPECT_EQ(gpu_.device->Release(), 0u);
      gpu_.device = nullptr;
    }
    gpu_.close();
  }

  // Override this to create the device with other formats or sizes; SetUp calls it before the
  // device exists.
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
    // GetRenderTargetData needs a system-memory surface of the same size and format as its source.
    // The copy below takes four bytes per pixel, so the target's format must be a 32-bit one.
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT r{};
    EXPECT_EQ(copy->LockRect(&r, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<argb> out(d.Width * d.Height);
    // Rows are copied singly because the pitch may be larger than width * 4.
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
    // The fan makes triangles 0-1-2 and 0-2-3. With rhw at 1 the coordinates are already in
    // pixels.
    const tl_vertex v[4] = {{x0, y0, z, 1, colour}, {x1, y0, z, 1, colour}, {x1, y1, z, 1, colour}, {x0, y1, z, 1, colour}};
    dev->SetFVF(tl_fvf);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(tl_vertex)), D3D_OK);
  }

  // The SDL window behind the device's window, for feeding it events.
  SDL_Window* window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* dev = nullptr;
  D3DPRESENT_PARAMETERS params{};
  DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
  UINT read_width = width;

 private:
  port::testing::hidden_window_device gpu_;
};

}  // namespace d3d9_test
