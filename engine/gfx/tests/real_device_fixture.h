#pragma once
// A real device (OpenGL underneath) on a small window, with a factory
// filled for windowed presentation; skips when there is no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/device_factory.h"
#include "port/d3d9.h"
#include "port/d3d9_hooks.h"
#include "port/win32.h"

class real_device_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) GTEST_SKIP() << "no display";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"krel-gfx-device-test";
    atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    hwnd = CreateWindowExW(0, L"krel-gfx-device-test", L"device test", WS_CAPTION, 0, 0, 320, 240, nullptr, nullptr,
                           wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    D3DPRESENT_PARAMETERS& pp = factory.present_parameters;
    pp = D3DPRESENT_PARAMETERS{};
    pp.BackBufferFormat = desktop.Format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    pp.hDeviceWindow = hwnd;
    factory.behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, factory.behaviour_flags, &pp, &device), D3D_OK);
    port::d3d9::set_log_hook([this](const std::string& line) { port_lines.push_back(line); });
  }
  void TearDown() override {
    port::d3d9::set_log_hook(nullptr);
    if (device) device->Release();
    if (direct3d) direct3d->Release();
    if (hwnd) DestroyWindow(hwnd);
    if (atom) UnregisterClassW(L"krel-gfx-device-test", GetModuleHandleW(nullptr));
  }

  log_capture logs;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  ATOM atom = 0;
  HWND hwnd = nullptr;
  std::vector<std::string> port_lines;
};

