// The loss protocol on the real device (OpenGL underneath): a forced loss
// goes through lost, reset and restored, and Reset refuses while a
// default-pool resource is still alive.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "port/d3d9.h"
#include "port/d3d9_hooks.h"
#include "port/win32.h"
#include "real_device_fixture.h"

namespace {

// Owns a default-pool vertex buffer while the device works, as the quad
// batch does; `leaky` keeps it across the loss, as a faulty owner would.
class buffer_owner final : public krel::device_listener {
 public:
  explicit buffer_owner(IDirect3DDevice9* device) : device_(device) {}
  ~buffer_owner() override { drop(); }
  void device_lost() override {
    ++lost;
    if (!leaky) drop();
  }
  void device_reset() override {
    ++reset;
    drop();
    ASSERT_EQ(device_->CreateVertexBuffer(4096, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                          &buffer, nullptr),
              D3D_OK);
  }
  void drop() {
    if (buffer) buffer->Release();
    buffer = nullptr;
  }

  IDirect3DVertexBuffer9* buffer = nullptr;
  bool leaky = false;
  int lost = 0;
  int reset = 0;

 private:
  IDirect3DDevice9* device_;
};

using real_device_test = real_device_fixture;

TEST_F(real_device_test, a_forced_loss_runs_the_whole_protocol_once) {
  krel::dx9_device dx(device, &factory);
  EXPECT_EQ(dx.viewport().Width, factory.present_parameters.BackBufferWidth);
  buffer_owner a(device), b(device);
  dx.add_listener(&a);
  dx.add_listener(&b);
  ASSERT_NE(a.buffer, nullptr);

  dx.check_lost();  // nothing happened yet
  EXPECT_EQ(a.lost, 0);

  port::d3d9::force_device_loss(device);
  dx.check_lost();
  dx.check_lost();
  EXPECT_FALSE(dx.lost());
  for (const buffer_owner* l : {&a, &b}) {
    EXPECT_EQ(l->lost, 1);
    EXPECT_EQ(l->reset, 2);  // registering, then the reset
    EXPECT_NE(l->buffer, nullptr);
  }
  EXPECT_EQ(logs.find("gfx", "Device lost").size(), 1u);
  EXPECT_EQ(logs.find("gfx", "Reseting device").size(), 1u);
  EXPECT_EQ(logs.find("gfx", "Device restored").size(), 1u);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  dx.remove_listener(&a);
  dx.remove_listener(&b);
  EXPECT_EQ(a.buffer, nullptr);
}

TEST_F(real_device_test, reset_refuses_while_a_default_pool_resource_lives) {
  krel::dx9_device dx(device, &factory);
  buffer_owner leaky(device);
  leaky.leaky = true;
  dx.add_listener(&leaky);

  port::d3d9::force_device_loss(device);
  try {
    dx.check_lost();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot reset device (D3DERR_INVALIDCALL: ", 0), 0u) << e.what();
  }
  EXPECT_TRUE(dx.lost());
  ASSERT_FALSE(port_lines.empty());
  EXPECT_NE(port_lines.back().find("Reset refused"), std::string::npos) << port_lines.back();

  leaky.drop();  // released after all: the next pass resets
  dx.check_lost();
  EXPECT_FALSE(dx.lost());
  EXPECT_EQ(leaky.reset, 2);
  dx.remove_listener(&leaky);
}

TEST_F(real_device_test, resize_takes_the_client_area) {
  krel::dx9_device dx(device, &factory);
  buffer_owner a(device);
  dx.add_listener(&a);
  const UINT width = factory.present_parameters.BackBufferWidth;
  const UINT height = factory.present_parameters.BackBufferHeight;
  dx.resize(static_cast<int>(width), static_cast<int>(height));
  EXPECT_EQ(a.lost, 0);
  dx.resize(static_cast<int>(width) + 10, static_cast<int>(height));
  EXPECT_EQ(a.lost, 1);
  EXPECT_EQ(a.reset, 2);
  EXPECT_FALSE(dx.lost());
  EXPECT_EQ(factory.present_parameters.BackBufferWidth, width);  // the window did not change
  EXPECT_EQ(dx.viewport().Width, width);
  dx.remove_listener(&a);
}

}  // namespace
