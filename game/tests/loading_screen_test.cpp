// The preload frames on a real device with the game's own content: the
// loading picture with its dots advancing, then the first screen. With
// ZENTAVIK_LOADING_SHOTS set to a folder the frames are saved there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/resources/loading_finished.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/testing/open_real_device.h"
#include "game/app/application.h"
#include "port/d3dx9.h"

namespace krel {
namespace {

class loading_screen_test : public ::testing::Test {
 protected:
  static constexpr int width = 512, height = 384;
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(KREL_RUN_DIR);  // effects come from "shader/" here
    ASSERT_TRUE(run_folder_.mount(KREL_RUN_DIR, nullptr)) << testing::vfs_mount::error();
    open_real_device(gpu_, port::testing::device_request::of_size(width, height), factory);
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    window.hwnd = gpu_.hwnd;
    dx = std::make_unique<dx9_device>(device, &factory);
    options.data_prefix = L"data/";
    options.nopreload = true;  // no sound device here: only the particle files load
    options.config_path = (std::filesystem::temp_directory_path() /
                           ("zentavik-loading-test-" + std::to_string(::getpid()) + ".stream"))
                              .wstring();
    options.state = std::make_unique<saved_state>();
    app = std::make_unique<application>(&window, dx.get(), nullptr, nullptr, &options);
    app->set_screen_maker([this](application&, screen_kind kind, int, const std::wstring&) {
      made_kind = kind;
      return std::unique_ptr<screen>();
    });
  }
  void TearDown() override {
    app.reset();
    dx.reset();
    gpu_.close();
    window.hwnd = nullptr;
    run_folder_.unmount();
    std::filesystem::current_path(old_dir_);
  }
  D3DCOLOR pixel(IDirect3DSurface9* bb, int x, int y) {
    D3DLOCKED_RECT lr{};
    D3DCOLOR c = 0;
    if (SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
      bb->UnlockRect();
    }
    return c & 0x00FFFFFFu;
  }

  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  dx9_device_factory factory;
  std::unique_ptr<dx9_device> dx;
  main_window window;
  startup_options options;
  std::unique_ptr<application> app;
  screen_kind made_kind = screen_kind::none;

 private:
  std::filesystem::path old_dir_;
  testing::default_openers openers_;
  testing::vfs_mount run_folder_;
  port::testing::hidden_window_device gpu_;
};

int channel(D3DCOLOR c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

TEST_F(loading_screen_test, the_loading_picture_shows_with_its_dots_advancing_and_then_the_first_screen) {
  const std::size_t count = app->preload_list().size();
  ASSERT_GT(count, 20u);
  const char* shots = std::getenv("ZENTAVIK_LOADING_SHOTS");
  // Where the first and the last dot sit in a 512 x 384 viewport.
  const int first_dot_x = (261 + 25) / 2, last_dot_x = (261 + 9 * 50 + 25) / 2, dot_y = (560 + 25) / 2;
  app->end_start_pictures();
  int frames = 0, first_dot_seen_at = -1;
  bool last_dot_seen = false;
  while (app->preloading() && frames < 1000) {
    usleep(55000);  // the loading screen is redrawn at most 20 times a second
    app->frame();
    ++frames;
    if (!app->preloading()) break;
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    ASSERT_NE(bb, nullptr);
    // White around the picture; the picture's deep night inside it.
    EXPECT_EQ(pixel(bb, 20, 20), 0xFFFFFFu);
    const D3DCOLOR night = pixel(bb, 256, 110);
    EXPECT_LT(channel(night, 16), 90);
    EXPECT_LT(channel(night, 0), 140);
    const D3DCOLOR first = pixel(bb, first_dot_x, dot_y);
    if (first_dot_seen_at < 0 && channel(first, 0) > 200 && channel(first, 8) > 180) first_dot_seen_at = frames;
    const D3DCOLOR last = pixel(bb, last_dot_x, dot_y);
    if (channel(last, 0) > 200 && channel(last, 8) > 180) last_dot_seen = true;
    if (shots && (frames % 8 == 1)) {
      const std::string file = std::string(shots) + "/loading_" + std::to_string(1000 + frames) + ".png";
      D3DXSaveSurfaceToFileW(to_wide(file).c_str(), D3DXIFF_PNG, bb, nullptr, nullptr);
    }
    bb->Release();
  }
  EXPECT_EQ(static_cast<std::size_t>(frames), count + 1);
  EXPECT_GT(first_dot_seen_at, 1);  // no dot at first, then the dots advance
  EXPECT_TRUE(last_dot_seen);
  EXPECT_EQ(made_kind, screen_kind::menu);
  EXPECT_TRUE(loading_finished);
  // The particle files were read whatever "nopreload" says, and the effects after them.
  EXPECT_NE(app->particles()->layers(L"brick_debris"), nullptr);
  EXPECT_TRUE(app->particles()->has_effect(L"brick_burst"));
}

}  // namespace
}  // namespace krel
