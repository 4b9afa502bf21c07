// Reading a lockable render target back, the way GPU sync does once a
// frame: a frame's work is drawn into one target and the target drawn a
// frame earlier is locked, so the lock waits for that frame's work only,
// which ran while the CPU did the rest of its frame; against locking the
// target just drawn, which waits for all of it. The time is the lock's
// alone. On llvmpipe (rasterising on its own threads) the first should be
// close to nothing.
//   ./bench_d3d9_readback
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>

#include "d3d9_contexts.h"

namespace {

constexpr UINT size = 512;
constexpr int layers = 24;  // full-target quads per frame: work the rasteriser must do

struct world {
  bench_d3d9::contexts c{64, 64, false};
  std::array<IDirect3DSurface9*, 2> targets{};
  IDirect3DSurface9* back = nullptr;
  int current = 0;

  world() {
    IDirect3DDevice9* d = c.device;
    for (auto& t : targets) d->CreateRenderTarget(size, size, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &t, nullptr);
    d->GetRenderTarget(0, &back);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }

  // One frame's work into the current target, then back to the screen.
  void draw_frame() {
    IDirect3DDevice9* d = c.device;
    struct v {
      float x, y, z, rhw;
      D3DCOLOR c;
    };
    const float s = static_cast<float>(size);
    d->SetRenderTarget(0, targets[static_cast<std::size_t>(current)]);
    d->BeginScene();
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    for (int i = 0; i < layers; ++i) {
      const D3DCOLOR col = 0x40000000u | static_cast<D3DCOLOR>(i * 0x0a0b0c);
      const v q[4] = {{0, 0, 0.5f, 1, col}, {s, 0, 0.5f, 1, col}, {s, s, 0.5f, 1, col}, {0, s, 0.5f, 1, col}};
      d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(v));
    }
    d->EndScene();
    d->SetRenderTarget(0, back);
  }

  void lock(int which) {
    D3DLOCKED_RECT r{};
    IDirect3DSurface9* t = targets[static_cast<std::size_t>(which)];
    if (SUCCEEDED(t->LockRect(&r, nullptr, D3DLOCK_READONLY))) {
      benchmark::DoNotOptimize(*static_cast<volatile DWORD*>(r.pBits));
      t->UnlockRect();
    }
  }
};

// The rest of a frame on the CPU: longer than the rasteriser needs for
// the frame's work, so a lock that waits only for the previous frame finds
// it done.
void rest_of_frame() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
  while (std::chrono::steady_clock::now() < until) {
  }
}

// Times the frame's drawing calls and the lock together: a layer that
// waits for the frame's own work anywhere in them pays the rasteriser's
// time here.
template <typename F>
void time_frame(benchmark::State& state, F frame) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    rest_of_frame();
  }
}

world& the_world() {
  static world w;
  return w;
}

void BM_lock_previous_frame(benchmark::State& state) {
  world& w = the_world();
  w.c.use_device();
  time_frame(state, [&] {
    w.draw_frame();
    w.lock(1 - w.current);
    w.current = 1 - w.current;
  });
}
BENCHMARK(BM_lock_previous_frame)->UseManualTime()->Iterations(40);

void BM_lock_own_frame(benchmark::State& state) {
  world& w = the_world();
  w.c.use_device();
  time_frame(state, [&] {
    w.draw_frame();
    w.lock(w.current);
    w.current = 1 - w.current;
  });
}
BENCHMARK(BM_lock_own_frame)->UseManualTime()->Iterations(40);

}  // namespace
