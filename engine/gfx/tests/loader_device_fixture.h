#pragma once
// A real device (OpenGL underneath) on a hidden 32 x 32 window, the engine's
// dx9_device over it, and this folder's test data in the virtual file
// system (data/ and data/shader/ both at the root).
#include <gtest/gtest.h>
#include <physfs.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "port/d3dx9.h"
#include "port/win32.h"

class loader_device_test : public ::testing::Test {
 protected:
  static constexpr int size = 32;
  void SetUp() override {
    if (!PHYSFS_isInit()) {
      ASSERT_NE(PHYSFS_init(nullptr), 0);
    }
    ASSERT_NE(PHYSFS_mount(data_.c_str(), nullptr, 1), 0);
    ASSERT_NE(PHYSFS_mount(shader_.c_str(), nullptr, 1), 0);
    saved_openers_ = krel::file_openers();
    krel::file_openers().clear();
    krel::register_default_opener();
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) GTEST_SKIP() << "no display";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"krel-loader-test";
    atom = RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, L"krel-loader-test", L"loader test", WS_CAPTION, 0, 0, size, size, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    D3DPRESENT_PARAMETERS& pp = factory.present_parameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferWidth = size;
    pp.BackBufferHeight = size;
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
    dx = new krel::dx9_device(device, &factory);
  }
  void TearDown() override {
    delete dx;
    if (device) device->Release();
    if (direct3d) direct3d->Release();
    if (hwnd) DestroyWindow(hwnd);
    if (atom) UnregisterClassW(L"krel-loader-test", nullptr);
    krel::file_openers() = saved_openers_;
    PHYSFS_unmount(shader_.c_str());
    PHYSFS_unmount(data_.c_str());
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

  log_capture logs;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  krel::dx9_device* dx = nullptr;
  ATOM atom = 0;
  HWND hwnd = nullptr;
  const std::wstring shader_folder = krel::to_wide(KREL_TEST_DATA_DIR "/shader/");

 private:
  std::string data_ = KREL_TEST_DATA_DIR;
  std::string shader_ = KREL_TEST_DATA_DIR "/shader";
  std::vector<krel::file_opener> saved_openers_;
};
