#pragma once
// The port's device on a hidden port window of its own, behind the engine's
// device wrapper, with a depth buffer: for benchmarks of engine code that
// draws through the device. The driver is whatever Mesa picks from the
// environment (llvmpipe unless told otherwise).
#include <cstdlib>
#include <memory>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "port/d3d9.h"
#include "port/win32.h"

namespace bench_d3d9 {

struct window_device {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;

  window_device(const wchar_t* class_name, UINT size, UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) std::abort();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = class_name;
    RegisterClassExW(&wc);
    const int side = static_cast<int>(size);
    hwnd = CreateWindowExW(0, class_name, L"bench", WS_CAPTION, 0, 0, side, side, nullptr, nullptr, nullptr, nullptr);
    D3DPRESENT_PARAMETERS& pp = factory.present_parameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferWidth = pp.BackBufferHeight = size;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = interval;
    pp.hDeviceWindow = hwnd;
    factory.behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, factory.behaviour_flags, &pp, &device) != D3D_OK) std::abort();
    dx = std::make_unique<krel::dx9_device>(device, &factory);
  }
  ~window_device() {
    dx.reset();
    device->Release();
    d3d->Release();
    DestroyWindow(hwnd);
  }
  window_device(const window_device&) = delete;
  window_device& operator=(const window_device&) = delete;
};

}  // namespace bench_d3d9
