#include "d3dx9_gpu_fixture.h"

#include <cstring>

namespace d3dx9_test {

IDirect3DDevice9* gpu::device = nullptr;
HWND gpu::window = nullptr;
IDirect3D9* gpu::d3d = nullptr;

void gpu::SetUpTestSuite() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"d3dx9_tests";
  RegisterClassExW(&wc);
  window = CreateWindowExW(0, L"d3dx9_tests", L"d3dx9 tests", WS_OVERLAPPEDWINDOW, 0, 0, size, size, nullptr, nullptr,
                           nullptr, nullptr);
  if (!window) return;
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = size;
  pp.BackBufferHeight = size;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = window;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device)))
    device = nullptr;
}

void gpu::TearDownTestSuite() {
  if (device) device->Release();
  if (d3d) d3d->Release();
  if (window) DestroyWindow(window);
  device = nullptr;
  d3d = nullptr;
  window = nullptr;
}

void gpu::SetUp() {
  if (!device) GTEST_SKIP() << "no display for a Direct3D device";
}

void gpu::clear(D3DCOLOR c) { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c, 1.0f, 0); }

D3DCOLOR gpu::pixel(int x, int y) {
  IDirect3DSurface9* bb = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb))) return 0;
  D3DLOCKED_RECT lr{};
  D3DCOLOR c = 0;
  if (SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
    bb->UnlockRect();
  }
  bb->Release();
  return c | 0xFF000000u;
}

void gpu::draw_full_quad() {
  const float v[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  device->SetFVF(D3DFVF_XYZ);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v, 12);
}

}  // namespace d3dx9_test
