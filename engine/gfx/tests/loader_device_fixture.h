#pragma once
// A real device (OpenGL underneath) on a hidden 32 x 32 window, the engine's
// dx9_device over it, and this folder's test data in the virtual file
// system (data/ and data/shader/ both at the root).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/testing/open_real_device.h"
#include "port/d3dx9.h"
#include "port/testing/hidden_window_device.h"

class loader_device_test : public ::testing::Test {
 protected:
  static constexpr int size = 32;
  void SetUp() override {
    ASSERT_TRUE(data_.mount(KREL_TEST_DATA_DIR, nullptr)) << krel::testing::vfs_mount::error();
    ASSERT_TRUE(shader_.mount(KREL_TEST_DATA_DIR "/shader", nullptr)) << krel::testing::vfs_mount::error();
    open_real_device(gpu_, port::testing::device_request{}, factory);
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    dx = new krel::dx9_device(device, &factory);
  }
  void TearDown() override {
    delete dx;
    dx = nullptr;
    gpu_.close();
    shader_.unmount();
    data_.unmount();
  }
  D3DCOLOR pixel(int x, int y) { return gpu_.pixel(x, y); }

  log_capture logs;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  krel::dx9_device* dx = nullptr;
  const std::wstring shader_folder = krel::to_wide(KREL_TEST_DATA_DIR "/shader/");

 private:
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount data_, shader_;
  port::testing::hidden_window_device gpu_;
};
