#pragma once
// A fixture with a real main window and a windowed device on it, made the
// way the game makes them (the factory's windowed mode and depth format).
// SetUp calls open_window_device(...) and returns when the test was skipped
// or failed; TearDown lets go of what it built on the device first and then
// calls close_window_device().
#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/platform/main_window.h"
#include "port/testing/skip_or_fail.h"

namespace krel::testing {

class window_device_test : public ::testing::Test {
 protected:
  void open_window_device(const wchar_t* title, int x, int y, int width, int height, bool show) {
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) SKIP_OR_FAIL("no Direct3D");
    window.enabled = true;
    window.windowed_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    ASSERT_TRUE(window.create(GetModuleHandleW(nullptr), title, x, y, width, height, false));
    if (show) ShowWindow(window.hwnd, SW_SHOWDEFAULT);
    factory = std::make_unique<dx9_device_factory>(direct3d);
    factory->select_behaviour_flags();
    ASSERT_TRUE(factory->setup_windowed());
    factory->select_depth_stencil();
    device = factory->create_device(window.hwnd);
    ASSERT_NE(device, nullptr);
    dx = std::make_unique<dx9_device>(device, factory.get());
  }

  void close_window_device() {
    dx.reset();
    if (device) device->Release();
    device = nullptr;
    factory.reset();
    if (window.hwnd) DestroyWindow(window.hwnd);
    if (direct3d) direct3d->Release();
    direct3d = nullptr;
  }

  IDirect3D9* direct3d = nullptr;
  main_window window;
  std::unique_ptr<dx9_device_factory> factory;
  IDirect3DDevice9* device = nullptr;
  std::unique_ptr<dx9_device> dx;
};

}  // namespace krel::testing
