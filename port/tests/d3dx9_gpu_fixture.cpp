/*
 * Opens one hidden-window Direct3D device for a whole test suite and shares it through static
 * members. The suite set-up runs before any test's SetUp, which skips or fails the test if the
 * device is null. Tests then clear, draw and read pixels back.
 */
#include "d3dx9_gpu_fixture.h"
#include "port/testing/skip_or_fail.h"

namespace d3dx9_test {

IDirect3DDevice9* gpu::device = nullptr;
port::testing::hidden_window_device* gpu::shared_ = nullptr;

void gpu::SetUpTestSuite() {
  shared_ = new port::testing::hidden_window_device;
  port::testing::device_request request;
  request.window_width = request.window_height = size;
  request.back_buffer_width = request.back_buffer_height = size;
  request.window_style = WS_OVERLAPPEDWINDOW;
  if (FAILED(shared_->open(request))) shared_->close();
  device = shared_->device;
}

void gpu::TearDownTestSuite() {
  delete shared_;
  shared_ = nullptr;
  device = nullptr;
}

void gpu::SetUp() {
  if (!device) SKIP_OR_FAIL("no display for a Direct3D device");
}

void gpu::clear(D3DCOLOR c) { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c, 1.0f, 0); }

D3DCOLOR gpu::pixel(int x, int y) { return shared_->pixel(x, y) | 0xFF000000u; }

void gpu::draw_full_quad() {
  const float v[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  device->SetFVF(D3DFVF_XYZ);
  // The stride of 12 is three packed floats; both triangles share the diagonal between corners 0
  // and 2.
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v, 12);
}

}  // namespace d3dx9_test
