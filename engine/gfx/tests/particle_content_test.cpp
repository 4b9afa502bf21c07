// The game's own particle content: every preload entry, particle file,
// effect and texture the effects name loads. With ZENTAVIK_PARTICLE_SHOTS
// set to a folder, every effect is also drawn at several ages into PNG
// files there, to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/paths.h"
#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/loaders/texture_loader.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/particles/particle_system.h"
#include "engine/gfx/resources/resource_list.h"
#include "engine/gfx/testing/open_real_device.h"
#include "port/d3dx9.h"
#include "port/win32.h"

namespace {

// Also sets the aspect ratio of the camera in the drawing test: 320 / 240 = 1.33.
constexpr int shot_width = 320, shot_height = 240;

class particle_content_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run folder becomes the root of the virtual file system, so paths such as
    // config/preload.txt and data/texture/ resolve. The effect loader below is given the folder's
    // path on disk instead.
    ASSERT_TRUE(run_folder_.mount(KREL_RUN_DIR, nullptr)) << krel::testing::vfs_mount::error();
    open_real_device(gpu_, port::testing::device_request::of_size(shot_width, shot_height), factory);
    // Without a device nothing below can be built, and a skip inside open_real_device does not end
    // this function by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    hwnd = gpu_.hwnd;
    dx = std::make_unique<krel::dx9_device>(device, &factory);
    effects_loader = std::make_unique<krel::effect_loader>(dx.get(), krel::to_wide(KREL_RUN_DIR "/shader/"), L".fx");
    textures_loader = std::make_unique<krel::texture_loader>(dx.get(), L"data/texture/", L".tga:.png:.dds");
    effects = std::make_unique<krel::effect_cache>(dx.get(), effects_loader.get());
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx.get(), textures_loader.get());
    particles = std::make_unique<krel::particle_manager>(dx.get(), effects.get(), textures.get(), nullptr);
  }
  // The manager points at the caches, the caches at the loaders, and all of them at dx, so they
  // are released from the top down. dx has to go before gpu_.close(), since it wraps the device
  // that gpu_ owns.
  void TearDown() override {
    particles.reset();
    textures.reset();
    effects.reset();
    textures_loader.reset();
    effects_loader.reset();
    dx.reset();
    gpu_.close();
    run_folder_.unmount();
  }

  // What the application does: 'p' entries to the manager, then the effects.
  krel::resource_list load_content() {
    krel::resource_list list;
    krel::read_resource_list(L"config/preload.txt", list);
    // Each file is registered under its stem, so an entry "torch.sp" would be read from
    // config/particle/torch.sp and known as "torch". The first test looks layers up by that stem.
    for (const auto& e : list)
      if (e.kind == 'p') particles->load_file(krel::path_stem(e.name), L"config/particle/" + e.name);
    particles->load_files(L"config/effect/*.sp");
    return list;
  }

  log_capture logs;
  // Borrowed from gpu_ and valid only until TearDown closes it.
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;
  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<krel::texture_loader> textures_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::particle_manager> particles;
  HWND hwnd = nullptr;

 private:
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount run_folder_;
  port::testing::hidden_window_device gpu_;
};

// Kept by hand and used by both tests: an effect added to config/effect is neither checked by name
// nor drawn until its name is added here.
const char* const effect_names[] = {
    "default", "brick_burst", "brick_shatter", "brick_sparks", "brick_hit", "expl_hit", "ball_trail",
    "ball_flame", "ball_drip", "ball_lost", "ball_new", "carrier_good", "carrier_bad", "carrier_score",
    "guard_band", "lightning", "bat_freeze", "shot_laser", "shot_rocket", "shot_minigun", "stay_laser",
    "stay_rocket", "stay_minigun", "torch", "sparkles"};

TEST_F(particle_content_test, every_preload_entry_and_effect_of_the_game_resolves) {
  const krel::resource_list list = load_content();
  EXPECT_FALSE(logs.has("error", "resource_list"));
  // Guards the loops below, which would pass without checking anything if the list came back
  // empty.
  ASSERT_GT(list.size(), 20u);

  // Every particle file of the folder is preloaded, under its stem.
  std::set<std::wstring> listed;
  for (const auto& e : list)
    if (e.kind == 'p') listed.insert(krel::path_stem(e.name));
  // Goes from the folder to the list, so a particle file that nobody added to preload.txt is
  // found. The opposite case, an entry without a file, has to show up through the loading itself.
  krel::vfs_file_list files(L"config/particle");
  ASSERT_TRUE(files.valid());
  for (const char* f : files) {
    const std::wstring stem = krel::path_stem(krel::to_wide(f));
    EXPECT_EQ(listed.count(stem), 1u) << f << " is not in preload.txt";
    // Must be fatal, because the next line dereferences the result.
    ASSERT_NE(particles->layers(stem), nullptr) << f;
    EXPECT_FALSE((*particles->layers(stem))->empty()) << f;
  }
  // Every other entry names a file that exists.
  for (const auto& e : list) {
    // Particle entries went through load_content already; texture entries are loaded here with the
    // flags the list gives them.
    if (e.kind == 't') {
      textures->get(e.name, e.flags);
      // The captured log keeps growing, so after one missing texture every later entry fails as
      // well. The first name reported is the one to look at.
      EXPECT_FALSE(logs.has("resource", "Returning err_texture")) << krel::to_narrow(e.name);
    }
  }

  for (const char* name : effect_names) {
    krel::particle_handle h = particles->create(krel::to_wide(name), 0);
    ASSERT_TRUE(h) << name;
    // A component without emitters points to an effect part whose system or layer gave it nothing
    // to emit.
    for (const auto& c : h.get()->components()) EXPECT_FALSE(c->emitters().empty()) << name;
  }
  // These look at everything logged since the fixture was made, including the reading of particle
  // files, so a clamped length or count in the shipped content also fails here.
  EXPECT_FALSE(logs.has("error", "particle_x01_component"));
  EXPECT_FALSE(logs.has("resource", "Returning err_texture"));
  EXPECT_FALSE(logs.has("warning", "clamped"));
  EXPECT_NE(effects->get(L"p1", 1).get(), effects_loader->err_effect());
}

TEST_F(particle_content_test, effects_drawn_at_several_ages_for_looking_at) {
  const char* folder = std::getenv("ZENTAVIK_PARTICLE_SHOTS");
  // Opt-in through the environment, since the images are judged by eye; the only checks are that
  // each effect is created and each file is saved.
  if (folder == nullptr) GTEST_SKIP() << "ZENTAVIK_PARTICLE_SHOTS not set";
  load_content();
  // Roughly the game camera: above and behind, looking down the field.
  krel::camera_matrices camera;
  D3DXMATRIX view, inverse, projection;
  // The eye is 4.5 above its target and 6 behind it, so the view looks down at about 37 degrees.
  const D3DXVECTOR3 eye(0, 5, -6), at(0, 0.5f, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixInverse(&inverse, nullptr, &view);
  D3DXMatrixPerspectiveFovLH(&projection, 0.9f, float(shot_width) / shot_height, 0.1f, 100.0f);
  krel::camera_matrices::set(camera, projection, view, inverse);
  // Has to be ascending: t only moves forward within one effect, and each picture continues the
  // simulation of the one before.
  const double ages[] = {0.05, 0.15, 0.3, 0.6, 1.2};
  for (const char* name : effect_names) {
    krel::particle_handle h = particles->create(krel::to_wide(name), 0);
    ASSERT_TRUE(h);
    double t = 0;
    for (double age : ages) {
      // Steps at 60 updates a second up to the age instead of jumping there, so emission and
      // motion build up as in play. The time stamp is fixed point with 32 fractional bits: half a
      // second is 0.5 * 4294967296 = 2147483648. The clock starts from 0 again for every effect.
      for (; t < age; t += 1.0 / 60) particles->update(static_cast<krel::time_stamp>(t * 4294967296.0));
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF140E28u, 1.0f, 0);
      device->BeginScene();
      particles->render(camera, -1);
      device->EndScene();
      IDirect3DSurface9* bb = nullptr;
      // GetBackBuffer adds a reference, which the Release after saving gives back.
      device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
      char file[512];
      // The age is written in milliseconds padded to four digits, so 0.6 becomes 0600 and an
      // effect's pictures sort by age.
      std::snprintf(file, sizeof file, "%s/%s_%04d.png", folder, name, int(age * 1000));
      // Deleting first means a failed save leaves no picture, not one from an earlier run.
      std::remove(file);
      EXPECT_EQ(D3DXSaveSurfaceToFileW(krel::to_wide(file).c_str(), D3DXIFF_PNG, bb, nullptr, nullptr), D3D_OK);
      bb->Release();
    }
  }
}

}  // namespace
