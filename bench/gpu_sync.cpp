// What the GPU sync costs a frame: a frame of 200 small untextured draws
// and a present, without and with gpu_sync::sync after the present, on a
// hidden 256 x 256 window. The sync adds one triangle and one 2 x 2
// read-back; with it the CPU also waits for the previous frame, so the
// difference is that wait plus the sync's own work.
//
//   LIBGL_ALWAYS_SOFTWARE=1 ./bench_gpu_sync
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/targets/gpu_sync.h"
#include "port/d3d9.h"
#include "port/win32.h"

namespace {

struct world {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;

  world() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) std::abort();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"bench-gpu-sync";
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, L"bench-gpu-sync", L"gpu sync", WS_CAPTION, 0, 0, 256, 256, nullptr, nullptr, nullptr,
                           nullptr);
    D3DPRESENT_PARAMETERS& pp = factory.present_parameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferWidth = pp.BackBufferHeight = 256;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    pp.hDeviceWindow = hwnd;
    factory.behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, factory.behaviour_flags, &pp, &device) != D3D_OK) std::abort();
    dx = std::make_unique<krel::dx9_device>(device, &factory);
  }
  ~world() {
    dx.reset();
    device->Release();
    d3d->Release();
    DestroyWindow(hwnd);
  }

  void frame() {
    struct vertex {
      float x, y, z, rhw;
      D3DCOLOR c;
    };
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102040u, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    for (int i = 0; i < 200; ++i) {
      const float x = float(i % 16) * 16, y = float(i / 16) * 16;
      const vertex tri[3] = {{x, y, 0.5f, 1, 0xFFFFFFFFu}, {x + 15, y, 0.5f, 1, 0xFF00FFFFu},
                             {x, y + 15, 0.5f, 1, 0xFFFF00FFu}};
      device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(vertex));
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
};

world& the_world() {
  static world w;
  return w;
}

void frame_without_sync(benchmark::State& state) {
  world& w = the_world();
  for (auto _ : state) w.frame();
}
BENCHMARK(frame_without_sync)->Unit(benchmark::kMicrosecond);

void frame_with_sync(benchmark::State& state) {
  world& w = the_world();
  krel::gpu_sync sync(w.dx.get());
  for (auto _ : state) {
    w.frame();
    sync.sync();
  }
}
BENCHMARK(frame_with_sync)->Unit(benchmark::kMicrosecond);

void sync_alone(benchmark::State& state) {
  world& w = the_world();
  krel::gpu_sync sync(w.dx.get());
  for (auto _ : state) sync.sync();
}
BENCHMARK(sync_alone)->Unit(benchmark::kMicrosecond);

}  // namespace
