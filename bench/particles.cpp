// Particles per second through the particle manager: 20 systems of 500 live
// particles each (10 000 in all), updated, and updated and drawn, on the
// device. The particles are small so that the rasteriser does not dominate.
//
//   LIBGL_ALWAYS_SOFTWARE=1 ./bench_particles
//   GALLIUM_NOOP=1 ./bench_particles      (the CPU side alone)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/props/props_loader.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/particles/particle_system.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"
#include "port/win32.h"
#include "window_device.h"

namespace {

// Both benchmarks share one world, built on first use. It parses a particle layer and an effect
// from text held in memory, creates the systems on a grid and steps them until they are full, all
// before any timing. Each benchmark then carries the same clock on: a step advances time and
// updates the manager, a draw renders the systems and presents. The items figure takes the live
// count once, after the loop, so it relies on the population staying steady while the loop runs.
constexpr int systems = 20;
constexpr int per_system = 500;

// Answers every texture name with a new 8 x 8 half-transparent white texture, so no image files
// are needed and the particles' own colours show unchanged in hue.
class white_textures final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  explicit white_textures(IDirect3DDevice9* d) : device_(d) {}
  IDirect3DTexture9* load(const std::wstring&, int) override {
    IDirect3DTexture9* t = nullptr;
    device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    // Pitch is in bytes and may exceed the 32 that eight texels fill, so rows are found through
    // it: with a pitch of 64, row 2 starts at texel index 2 * 64 / 4 = 32.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) static_cast<std::uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = 0x80FFFFFFu;
    t->UnlockRect(0);
    return t;
  }

 private:
  IDirect3DDevice9* device_;
};

struct world : bench_d3d9::window_device {
  // Members are destroyed in reverse order, so this order matters: the handles go first, then the
  // manager, the caches and the loaders they were given as raw pointers, and the base with its
  // device last.
  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<white_textures> textures_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::particle_manager> particles;
  std::vector<krel::particle_handle> held;
  krel::camera_matrices camera;
  double t = 0;

  world() : window_device(L"bench-particles", 256) {
    effects_loader = std::make_unique<krel::effect_loader>(dx.get(), krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    textures_loader = std::make_unique<white_textures>(device);
    effects = std::make_unique<krel::effect_cache>(dx.get(), effects_loader.get());
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx.get(), textures_loader.get());
    particles = std::make_unique<krel::particle_manager>(dx.get(), effects.get(), textures.get(), nullptr);

    // An endless layer of 500 particles, a shell of sparks with colour,
    // size and rotation changing over the life.
    const std::string layer =
        "sparks { offset 0.0 length 1.0 cycles 0.0 particle_count 500 emit_position 1 p1 (2.0, 0.5, 0.0) "
        "emit_params (0.0, 180.0, 0.0, 360.0) emit_velocity 1 v1 (1.0, 2.0, 0.0) a0 (0.0, -1.0, 0.0) "
        "initial_scale (0.0, 0.0) scale (0.02, 0.01) rotation (0.0, 90.0) material_id 1 "
        "color ((1.0, 1.0, 1.0, 1.0), (1.0, 0.5, 0.2, 0.8), (0.5, 0.2, 0.8, 0.0)) }";
    krel::props::props_composite file;
    std::wstring errors;
    const auto* b = reinterpret_cast<const std::uint8_t*>(layer.data());
    krel::props::append_from_range(b, b + layer.size(), file, errors, L"bench");
    // The key is the name that the effect's system entry below uses, and the layers are in place
    // before that effect is parsed and created.
    particles->library().layers.emplace(
        L"sparks", std::make_shared<krel::particle_layers>(krel::read_particle_layers(file, L"bench")));
    const std::string effect = "burst { particle_a { system \"sparks\" } }";
    krel::props::props_composite effects_file;
    const auto* e = reinterpret_cast<const std::uint8_t*>(effect.data());
    krel::props::append_from_range(e, e + effect.size(), effects_file, errors, L"bench");
    particles->parse_file(effects_file);
    for (int i = 0; i < systems; ++i) {
      held.push_back(particles->create(L"burst", 0));
      D3DXMATRIX m;
      // Five columns and four rows, 4 units apart, with x from -8 to 8 and z from 0 to 12: system
      // 7 stands at x = 2 * 4 - 8 = 0, z = 4.
      D3DXMatrixTranslation(&m, float(i % 5) * 4 - 8, 0, float(i / 5) * 4);
      held.back().set_transform(m);
    }
    D3DXMATRIX view, inverse, projection;
    // The eye looks at z = 6, the middle of the grid's depth.
    const D3DXVECTOR3 eye(0, 10, -12), at(0, 0, 6), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixInverse(&inverse, nullptr, &view);
    D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 0.1f, 100.0f);
    krel::camera_matrices::set(camera, projection, view, inverse);
    for (int i = 0; i < 120; ++i) step();  // fill every layer
  }
  // Time stamps count 1/4294967296 of a second, so 0.5 s becomes 2147483648. The running time
  // stays in seconds and is converted afresh each step, so truncation does not add up.
  void step() {
    t += 1.0 / 60;
    particles->update(static_cast<krel::time_stamp>(t * 4294967296.0));
  }
  void draw() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    particles->render(camera, -1);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  int live() {
    int n = 0;
    for (auto& h : held)
      for (const auto& c : h.get()->components())
        for (const auto& em : c->emitters()) n += em->live_count();
    return n;
  }
};

world& the_world() {
  static world w;
  return w;
}

void BM_update(benchmark::State& state) {
  world& w = the_world();
  for (auto _ : state) w.step();
  // With 10 000 particles live, 100 iterations count as 1 000 000 items.
  state.SetItemsProcessed(state.iterations() * w.live());
}
BENCHMARK(BM_update);

void BM_update_and_draw(benchmark::State& state) {
  world& w = the_world();
  for (auto _ : state) {
    w.step();
    w.draw();
  }
  // The GPU catches up before the figure is taken.
  IDirect3DSurface9* bb = nullptr;
  // GetBackBuffer adds a reference, which has to be released whether or not the lock succeeds; a
  // back buffer that was not created lockable refuses it.
  w.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  D3DLOCKED_RECT lr{};
  if (bb && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) bb->UnlockRect();
  if (bb) bb->Release();
  state.SetItemsProcessed(state.iterations() * w.live());
  state.counters["live"] = w.live();
}
BENCHMARK(BM_update_and_draw);

}  // namespace
