#pragma once
// Scene tests over the built run folder on a real device: the folder mounted
// as the game mounts its data, the resource caches reading it with the
// game's folders and effect macros, and the materials of config/materials.sp.
// A fixture derives from run_folder_device_test and calls
// open_run_folder(width, height) first in its SetUp, returning when the test
// was skipped or failed; its TearDown lets its own objects go before calling
// close_run_folder().
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/testing/open_real_device.h"
#include "port/d3dx9.h"

namespace krel::testing {

// Saves the back buffer as a PNG named name into the folder the environment
// variable names; nothing when it is unset.
inline void save_back_buffer_to(IDirect3DDevice9* device, const char* folder_variable, const char* name) {
  const char* folder = std::getenv(folder_variable);
  if (!folder) return;
  IDirect3DSurface9* bb = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_NE(bb, nullptr);
  const std::string path = std::string(folder) + "/" + name;
  std::remove(path.c_str());
  EXPECT_EQ(D3DXSaveSurfaceToFileW(to_wide(path).c_str(), D3DXIFF_PNG, bb, nullptr, nullptr), D3D_OK);
  bb->Release();
}

class run_folder_device_test : public ::testing::Test {
 protected:
  void open_run_folder(int width, int height) {
    ASSERT_TRUE(mount.mount(KREL_RUN_DIR, nullptr));
    port::testing::device_request r;
    r.window_width = r.back_buffer_width = width;
    r.window_height = r.back_buffer_height = height;
    open_real_device(gpu, r, factory);
    if (IsSkipped() || HasFatalFailure()) return;
    dx = std::make_unique<dx9_device>(gpu.device, &factory);
    resource_folders folders;
    folders.shader = to_wide(KREL_RUN_DIR "/shader/");
    folders.mesh = L"data/mesh/";
    folders.texture = L"data/texture/";
    folders.cube_texture = L"data/cube_texture/";
    folders.skin_mesh = L"data/skin_mesh/";
    folders.skin_mesh_options = 0;
    resources = std::make_unique<resource_set>(dx.get(), nullptr, L"", folders);
    resources->effects_loader->macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
    materials = std::make_unique<mmgr>(
        material_caches{resources->textures.get(), resources->cube_textures.get(), resources->effects.get()});
    props::props_holder config = props::load_stream(L"config/materials.sp");
    ASSERT_TRUE(config);
    materials->parse_config(*config);
  }

  // The materials before the caches they hold handles of, the device last.
  void close_run_folder() {
    materials.reset();
    resources.reset();
    dx.reset();
  }

  log_capture logs;
  default_openers openers;
  vfs_mount mount;
  port::testing::hidden_window_device gpu;
  dx9_device_factory factory;
  std::unique_ptr<dx9_device> dx;
  std::unique_ptr<resource_set> resources;
  std::unique_ptr<mmgr> materials;
};

}  // namespace krel::testing
