// Posing and drawing a skinned mesh of 30 bones: compute_palette alone, and
// compute_palette plus draw through the skinned material effect, on a
// hidden 64 x 64 window. The model is a chain of 30 blocks, each bone
// turning and bobbing on keys every 0.1 s over 3 s.
//
//   LIBGL_ALWAYS_SOFTWARE=1 ./bench_skin_palette_draw
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/skin/mesh_hierarchy.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/skin/skin_mesh_loader.h"
#include "model.h"
#include "port/d3dx9.h"
#include "port/win32.h"
#include "window_device.h"

namespace {

// Builds the text that parse_model reads. The root b0 has "-" for its parent and starts at -4.5;
// every later bone names the one before it and is offset by 0.3. Thirty steps of 0.3 make 9, so
// the chain lies evenly either side of 0.
std::string chain_description() {
  std::string d;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "b" + std::to_string(i);
    d += "bone " + name + " " + (i ? "b" + std::to_string(i - 1) : std::string("-")) + (i ? " 0.3 0 0\n" : " -4.5 0 0\n");
    d += "box " + name + " 0.15 0 0 0.28 0.2 0.2 0 0 1 1\n";
    // k runs to 30 inclusive, giving 31 keys from 0 to 3 s. The angle cycles through -3 to 3,
    // shifted by one step per bone: bone 5 at key 4 gets 9 % 7 - 3 = -1.
    for (int k = 0; k <= 30; ++k)
      d += "key " + name + " " + std::to_string(k * 0.1) + " rot 0 0 " + std::to_string((k + i) % 7 - 3) + "\n";
  }
  return d;
}

// Deriving from window_device means the device exists before any member here is set up and is
// released after all of them are gone.
struct world : bench_d3d9::window_device {
  std::unique_ptr<krel::effect_loader> effects;
  ID3DXEffect* effect = nullptr;
  krel::skin_mesh_entry* entry = nullptr;
  // Handles are made from the addresses of these two slots, so the slots must stay where they are
  // while a benchmark runs.
  std::pair<const krel::resource_key, krel::skin_mesh_entry*> mesh_slot{krel::resource_key{0, L"chain"}, nullptr};
  std::pair<const krel::resource_key, ID3DXEffect*> effect_slot{krel::resource_key{0, L"skin_mesh"}, nullptr};
  krel::camera_matrices camera{};

  // The swap interval left at its default, as this benchmark always had it.
  world() : window_device(L"krel-skin-bench", 64, D3DPRESENT_INTERVAL_DEFAULT) {
    // PhysicsFS refuses a second init, hence the test; mounting needs it initialised.
    if (!PHYSFS_isInit()) PHYSFS_init(nullptr);
    PHYSFS_mount(KREL_SOURCE_DIR "/content", nullptr, 1);
    krel::register_default_opener();

    model_gen::model m;
    std::string error;
    if (!model_gen::parse_model(chain_description(), m, error)) std::abort();
    const std::string text = model_gen::skinned_x_text(m);
    // The byte range points into text, so text has to outlive the load call.
    auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    auto h = krel::load_mesh_hierarchy({p, p + text.size()}, device);
    if (!h) std::abort();
    entry = krel::make_skin_mesh_entry(*h, dx.get(), 0, 0);
    // This 30, the loop bound in chain_description and SKIN_MATRIX_ARRAY_SIZE below belong
    // together; change them as one.
    if (!entry || entry->mesh->bones().size() != 30) std::abort();
    mesh_slot.second = entry;

    effects = std::make_unique<krel::effect_loader>(dx.get(), krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    effects->macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
    effect = effects->load(L"skin_mesh", 0);
    effect_slot.second = effect;
    D3DXMATRIX projection, view, inverse_view;
    const D3DXVECTOR3 eye(0, 2, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixInverse(&inverse_view, nullptr, &view);
    // The aspect ratio of 1 matches the square back buffer.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1, 0.1f, 50);
    krel::camera_matrices::set(camera, projection, view, inverse_view);
  }
  // The body runs before ~window_device, so the mesh entry, the effect and the loader go while the
  // device is still alive.
  ~world() {
    krel::release_skin_mesh_entry(entry);
    if (effect) effect->Release();
    effects.reset();
  }
};

world& the_world() {
  // Built on the first call and shared by both benchmarks, which fetch it before their loops so
  // that set-up is not timed.
  static world w;
  return w;
}

void BM_compute_palette(benchmark::State& state) {
  world& w = the_world();
  // Declared outside the loop so that its storage can be reused between iterations.
  std::vector<D3DXMATRIX> palette;
  float t = 0;
  for (auto _ : state) {
    krel::skin_mesh::compute_palette(krel::skin_mesh_handle(&w.mesh_slot), t, palette);
    benchmark::DoNotOptimize(palette.data());
    // Time moves on by a 60 Hz frame and is not wrapped here: after 180 iterations it passes the
    // last key at 3 s.
    t += 1.0f / 60;
  }
}
BENCHMARK(BM_compute_palette);

void BM_compute_palette_and_draw(benchmark::State& state) {
  world& w = the_world();
  std::vector<D3DXMATRIX> palette;
  D3DXMATRIX world_matrix;
  D3DXMatrixIdentity(&world_matrix);
  float t = 0;
  int frames = 0;
  w.device->BeginScene();
  for (auto _ : state) {
    krel::skin_mesh::compute_palette(krel::skin_mesh_handle(&w.mesh_slot), t, palette);
    krel::skin_mesh::draw(w.camera, w.dx.get(), world_matrix, krel::effect_handle(&w.effect_slot), palette,
                          krel::skin_mesh_handle(&w.mesh_slot), krel::texture_handle());
    t += 1.0f / 60;
    // This happens inside the timed loop, so its cost is part of the result, spread over 100
    // iterations.
    if (++frames % 100 == 0) {
      // Keep the GPU from falling far behind the draws.
      w.device->EndScene();
      IDirect3DSurface9* bb = nullptr;
      w.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
      D3DLOCKED_RECT lr{};
      if (bb && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) bb->UnlockRect();
      // GetBackBuffer adds a reference, which has to be given back each time.
      if (bb) bb->Release();
      w.device->BeginScene();
    }
  }
  w.device->EndScene();
  state.counters["groups"] = double(w.entry->mesh->groups().size());
}
BENCHMARK(BM_compute_palette_and_draw);

}  // namespace
