// Objects that outlive their device's window: a program that destroys its
// window before releasing its effects and textures ends cleanly, because
// once the window (and with it the current GL context) is gone nothing
// calls into GL any more.
#include <gtest/gtest.h>

#include <cstring>

#include "port/d3d9.h"
#include "port/d3dx9.h"
#include "port/win32.h"
#include "port/testing/skip_or_fail.h"

namespace {

const char effect_text[] = R"(float4x4 m;
vertex_shader vs { void main() { gl_Position = m * krel_in_position; } }
pixel_shader ps { void main() { krel_frag_color = vec4(1.0); } }
technique t { pass p { VertexShader = vs; PixelShader = ps; } })";

}  // namespace

TEST(d3d9_window_gone, shaders_textures_and_the_depth_buffer_release_after_the_window_is_destroyed) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) SKIP_OR_FAIL("no display");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"port-window-gone-test";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND hwnd = CreateWindowExW(0, L"port-window-gone-test", L"gone", WS_CAPTION, 0, 0, 32, 32, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 32;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.hDeviceWindow = hwnd;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  ID3DXEffect* effect = nullptr;
  ASSERT_EQ(D3DXCreateEffect(device, effect_text, UINT(std::strlen(effect_text)), nullptr, nullptr, 0, nullptr,
                             &effect, nullptr),
            D3D_OK);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  // Draw once so the program is linked and the texture is on the GPU.
  device->SetTexture(0, texture);
  UINT passes = 0;
  effect->Begin(&passes, 0);
  effect->BeginPass(0);
  const float tri[9] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
  device->SetFVF(D3DFVF_XYZ);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12);
  effect->EndPass();
  effect->End();
  device->SetTexture(0, nullptr);

  DestroyWindow(hwnd);
  EXPECT_EQ(effect->Release(), 0u);
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
  UnregisterClassW(L"port-window-gone-test", nullptr);
}
