#pragma once
// The device of a fixture's SetUp: skipped without a display, a failure
// without a window or device, and the factory filled as the device was made.
// The caller returns when the test was skipped or failed.
#include <gtest/gtest.h>

#include "engine/gfx/device/device_factory.h"
#include "port/testing/hidden_window_device.h"
#include "port/testing/skip_or_fail.h"

inline void open_real_device(port::testing::hidden_window_device& gpu, const port::testing::device_request& request,
                             krel::dx9_device_factory& factory) {
  const HRESULT hr = gpu.open(request);
  if (!gpu.direct3d) SKIP_OR_FAIL("no display");
  ASSERT_NE(gpu.hwnd, nullptr);
  ASSERT_EQ(hr, D3D_OK);
  factory.present_parameters = gpu.params;
  factory.behaviour_flags = gpu.behaviour;
}
