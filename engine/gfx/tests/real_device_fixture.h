#pragma once
// A real device (OpenGL underneath) on a 320 x 240 window with a back buffer
// of the window's size in the desktop's format, and a factory filled for
// windowed presentation; skips when there is no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/testing/open_real_device.h"
#include "port/d3d9.h"
#include "port/d3d9_hooks.h"
#include "port/testing/hidden_window_device.h"

class real_device_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    port::testing::device_request request;
    request.window_width = 320;
    request.window_height = 240;
    request.back_buffer_width = request.back_buffer_height = 0;
    request.back_buffer_format = D3DFMT_UNKNOWN;
    request.depth_format = D3DFMT_D16;
    request.behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    open_real_device(gpu_, request, factory);
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    hwnd = gpu_.hwnd;
    port::d3d9::set_log_hook([this](const std::string& line) { port_lines.push_back(line); });
  }
  void TearDown() override {
    port::d3d9::set_log_hook(nullptr);
    gpu_.close();
  }

  log_capture logs;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  krel::dx9_device_factory factory;
  std::vector<std::string> port_lines;

 private:
  port::testing::hidden_window_device gpu_;
};
