#pragma once
// A real device (OpenGL underneath) with a back buffer of the size under
// test, a GUI context over a quad batch with our "igui" effect, and solid
// textures: any name whose last path part is six hex digits ("ff0000",
// "font/ffffff") is a 4 x 4 texture of that opaque colour.
#include <gtest/gtest.h>

#include <cstring>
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
#include "gui_support.h"
#include "port/d3dx9.h"
#include "port/win32.h"

class hex_texture_loader final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  explicit hex_texture_loader(IDirect3DDevice9* device) : device_(device) {}
  IDirect3DTexture9* load(const std::wstring& name, int) override {
    const std::wstring hex = name.substr(name.find_last_of(L'/') + 1);
    const D3DCOLOR colour = 0xFF000000u | static_cast<D3DCOLOR>(std::stoul(hex, nullptr, 16));
    IDirect3DTexture9* t = nullptr;
    if (FAILED(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) static_cast<D3DCOLOR*>(lr.pBits)[y * lr.Pitch / 4 + x] = colour;
    t->UnlockRect(0);
    return t;
  }

 private:
  IDirect3DDevice9* device_;
};

struct screen_size {
  int width, height;
};

class gui_device_test : public ::testing::TestWithParam<screen_size> {
 protected:
  void SetUp() override {
    width = GetParam().width;
    height = GetParam().height;
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) GTEST_SKIP() << "no display";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"krel-gui-test";
    atom = RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, L"krel-gui-test", L"gui test", WS_CAPTION, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(hwnd, nullptr);
    D3DPRESENT_PARAMETERS& pp = factory.present_parameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    pp.hDeviceWindow = hwnd;
    factory.behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, factory.behaviour_flags, &pp, &device), D3D_OK);
    dx = std::make_unique<krel::dx9_device>(device, &factory);
    effects_loader =
        std::make_unique<krel::effect_loader>(dx.get(), krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    effects = std::make_unique<krel::effect_cache>(dx.get(), effects_loader.get());
    textures_loader = std::make_unique<hex_texture_loader>(device);
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx.get(), textures_loader.get());
    batch = std::make_unique<krel::quad_batch>(dx.get(), effects->get(L"igui"));
    gui = std::make_unique<krel::gui_context>(batch.get());
  }
  void TearDown() override {
    gui.reset();
    batch.reset();
    textures.reset();
    effects.reset();
    effects_loader.reset();
    dx.reset();
    if (device) device->Release();
    if (direct3d) direct3d->Release();
    if (hwnd) DestroyWindow(hwnd);
    if (atom) UnregisterClassW(L"krel-gui-test", nullptr);
  }

  krel::texture_region region(const std::wstring& name) {
    krel::texture_region r;
    krel::texture_region::from_texture(*textures, r, name);
    return r;
  }
  krel::layout_scale scale() const { return {1024, 768, width, height}; }

  // One frame as a screen runs it: the GUI in its update, the replay in its
  // render, over the clear colour.
  void frame(const std::vector<krel::gui_event>& events, gui_callback& cb) {
    krel::gui_begin_frame(*gui, 0);
    krel::gui_run_frame(*gui, events, cb.bind());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear_colour, 1.0f, 0);
    device->BeginScene();
    batch->begin();
    krel::gui_end_frame(*gui, false);
    batch->end();
    device->EndScene();
  }

  D3DCOLOR pixel(int x, int y) {
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr{};
    D3DCOLOR c = 0;
    if (bb && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
      bb->UnlockRect();
    }
    if (bb) bb->Release();
    return c & 0x00FFFFFFu;
  }

  int width = 0, height = 0;
  D3DCOLOR clear_colour = 0xFF000000u;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;
  ATOM atom = 0;
  HWND hwnd = nullptr;
  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<hex_texture_loader> textures_loader;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::quad_batch> batch;
  std::unique_ptr<krel::gui_context> gui;
};
