/*
 * Runs GUI code on a real device and lets tests read back the pixels it produces. A frame goes
 * through two stages: the callback runs over the events and records what to draw, then the
 * recorded queue is replayed through the quad batch inside a scene. Textures are made on demand
 * from their names, so no image files are needed. Construction goes from device to caches to batch
 * to GUI context, and teardown must go the other way because the later objects hold raw pointers
 * to the earlier ones.
 */
#pragma once
// A real device (OpenGL underneath) with a back buffer of the size under
// test, a GUI context over a quad batch with our "igui" effect, and solid
// textures: any name whose last path part is six hex digits ("ff0000",
// "font/ffffff") is a 4 x 4 texture of that opaque colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/text_convert.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/quads/quad_batch.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "engine/gfx/testing/open_real_device.h"
#include "gui_support.h"
#include "port/d3dx9.h"
#include "port/testing/hidden_window_device.h"

// Stands behind the texture cache in place of a file loader.
class hex_texture_loader final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  explicit hex_texture_loader(IDirect3DDevice9* device) : device_(device) {}
  IDirect3DTexture9* load(const std::wstring& name, int) override {
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is
    // taken.
    const std::wstring hex = name.substr(name.find_last_of(L'/') + 1);
    // The number fills the low 24 bits and the alpha byte is forced to opaque. A name that does
    // not start with a hex number makes stoul throw.
    const D3DCOLOR colour = 0xFF000000u | static_cast<D3DCOLOR>(std::stoul(hex, nullptr, 16));
    IDirect3DTexture9* t = nullptr;
    // A managed texture survives a device reset without being loaded again.
    if (FAILED(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    // Pitch is in bytes, so it is divided by 4 to step over rows of 32-bit pixels.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) static_cast<D3DCOLOR*>(lr.pBits)[y * lr.Pitch / 4 + x] = colour;
    t->UnlockRect(0);
    // The reference from CreateTexture passes to the caller.
    return t;
  }

 private:
  IDirect3DDevice9* device_;
};

struct screen_size {
  int width, height;
};

// The test parameter is the back buffer size, so the same checks can run at several resolutions.
class gui_device_test : public ::testing::TestWithParam<screen_size> {
 protected:
  void SetUp() override {
    width = GetParam().width;
    height = GetParam().height;
    port::testing::device_request request;
    // The window stays small whatever size is tested; the back buffer is requested separately, and
    // that is what gets drawn into.
    request.window_width = request.window_height = 64;
    request.back_buffer_width = static_cast<UINT>(width);
    request.back_buffer_height = static_cast<UINT>(height);
    open_real_device(gpu_, request, factory);
    // The opener may skip or fail, and the steps below need its device.
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    dx = std::make_unique<krel::dx9_device>(device, &factory);
    effects_loader =
        std::make_unique<krel::effect_loader>(dx.get(), krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    // Each cache keeps a raw pointer to its loader, so the loader is created first and must live
    // longer.
    effects = std::make_unique<krel::effect_cache>(dx.get(), effects_loader.get());
    textures_loader = std::make_unique<hex_texture_loader>(device);
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx.get(), textures_loader.get());
    batch = std::make_unique<krel::quad_batch>(dx.get(), effects->get(L"igui"));
    gui = std::make_unique<krel::gui_context>(batch.get());
  }
  // The GUI context points to the batch, and the batch and caches to dx, so users go before what
  // they use. Closing the device comes last.
  void TearDown() override {
    gui.reset();
    batch.reset();
    textures.reset();
    effects.reset();
    effects_loader.reset();
    dx.reset();
    gpu_.close();
  }

  krel::texture_region region(const std::wstring& name) {
    krel::texture_region r;
    krel::texture_region::from_texture(*textures, r, name);
    return r;
  }
  // Layouts are written for 1024 x 768 and scaled to the size under test.
  krel::layout_scale scale() const { return {1024, 768, width, height}; }

  // One frame as a screen runs it: the GUI in its update, the replay in its
  // render, over the clear colour.
  void frame(const std::vector<krel::gui_event>& events, gui_callback& cb) {
    // Beginning a frame empties the queue of the previous one. The callback then records into it,
    // and gui_end_frame replays it, which has to happen between the batch's begin and end to reach
    // the screen.
    krel::gui_begin_frame(*gui, 0);
    krel::gui_run_frame(*gui, events, cb.bind());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear_colour, 1.0f, 0);
    device->BeginScene();
    batch->begin();
    krel::gui_end_frame(*gui, false);
    batch->end();
    device->EndScene();
  }

  D3DCOLOR pixel(int x, int y) { return gpu_.pixel(x, y); }

  int width = 0, height = 0;
  // A test may set this before calling frame to get another background.
  D3DCOLOR clear_colour = 0xFF000000u;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;
  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<hex_texture_loader> textures_loader;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::quad_batch> batch;
  std::unique_ptr<krel::gui_context> gui;

 private:
  // Declared last, so it would be destroyed before the members that use its device; TearDown has
  // already reset those by then.
  port::testing::hidden_window_device gpu_;
};
