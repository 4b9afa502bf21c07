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
#include "window_device.h"

namespace {

struct world : bench_d3d9::window_device {
  world() : window_device(L"bench-gpu-sync", 256) {}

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
