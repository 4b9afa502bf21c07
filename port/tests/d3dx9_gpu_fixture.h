#pragma once
// A hidden window and a Direct3D device on it for the D3DX tests that draw.
#include <gtest/gtest.h>

#include "port/d3dx9.h"
#include "port/testing/hidden_window_device.h"
#include "port/win32.h"

namespace d3dx9_test {

class gpu : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  // Colour of back-buffer pixel (x, y) as 0xAARRGGBB (alpha forced to 0xFF).
  D3DCOLOR pixel(int x, int y);
  void clear(D3DCOLOR c);
  // A screen-filling triangle pair in clip space through identity transforms.
  void draw_full_quad();
  static IDirect3DDevice9* device;
  static constexpr int size = 32;

 private:
  static port::testing::hidden_window_device* shared_;
};

}  // namespace d3dx9_test
