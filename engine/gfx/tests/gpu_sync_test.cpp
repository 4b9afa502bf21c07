// Render targets and GPU sync on a real device: the frame's triangle goes
// into one target while the other is read, the screen's targets come back,
// the targets follow device loss, and a refused lock throws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine/core/com_holder.h"
#include "engine/gfx/targets/gpu_sync.h"
#include "engine/gfx/targets/lockable_target.h"
#include "engine/gfx/targets/surface_scoped_lock.h"
#include "loader_device_fixture.h"

namespace {

std::uint32_t target_pixel(IDirect3DSurface9* s, int x, int y) {
  krel::surface_scoped_lock lock(s, D3DLOCK_READONLY);
  std::uint32_t c;
  std::memcpy(&c, static_cast<const char*>(lock.locked.pBits) + y * lock.locked.Pitch + x * 4, 4);
  return c;
}

void clear_target(IDirect3DDevice9* device, IDirect3DSurface9* s) {
  krel::com_holder<IDirect3DSurface9> screen;
  device->GetRenderTarget(0, screen.out());
  device->SetRenderTarget(0, s);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetRenderTarget(0, screen.get());
}

}  // namespace

using gpu_sync_test = loader_device_test;

TEST_F(gpu_sync_test, each_frame_draws_into_one_target_and_reads_the_other) {
  krel::gpu_sync sync(dx);
  ASSERT_NE(sync.target(0), nullptr);
  ASSERT_NE(sync.target(1), nullptr);
  D3DSURFACE_DESC desc{};
  sync.target(0)->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 2u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
  clear_target(device, sync.target(0));
  clear_target(device, sync.target(1));

  krel::com_holder<IDirect3DSurface9> screen, depth;
  device->GetRenderTarget(0, screen.out());
  device->GetDepthStencilSurface(depth.out());
  // Untransformed white: the triangle covers the upper-left half.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

  EXPECT_EQ(sync.current(), 0);
  sync.sync();  // reads target 1, never drawn: nothing to wait for
  EXPECT_EQ(sync.current(), 1);
  EXPECT_EQ(target_pixel(sync.target(0), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(target_pixel(sync.target(0), 1, 1), 0xFF000000u);
  EXPECT_EQ(target_pixel(sync.target(1), 0, 0), 0xFF000000u);
  sync.sync();
  EXPECT_EQ(sync.current(), 0);
  EXPECT_EQ(target_pixel(sync.target(1), 0, 0), 0xFFFFFFFFu);

  krel::com_holder<IDirect3DSurface9> screen_after, depth_after;
  device->GetRenderTarget(0, screen_after.out());
  device->GetDepthStencilSurface(depth_after.out());
  EXPECT_EQ(screen_after.get(), screen.get());
  EXPECT_EQ(depth_after.get(), depth.get());

  // The screen draws again after a sync.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0);
  EXPECT_EQ(pixel(3, 3), 0x204080u);
}

TEST_F(gpu_sync_test, the_targets_go_with_a_loss_and_return_with_the_reset) {
  auto sync = std::make_unique<krel::gpu_sync>(dx);
  EXPECT_TRUE(dx->has_listener(sync.get()));
  sync->sync();
  dx->notify_lost();
  EXPECT_EQ(sync->target(0), nullptr);
  EXPECT_EQ(sync->target(1), nullptr);
  // Nothing of ours in the default pool blocks the reset.
  ASSERT_TRUE(dx->reset_device());
  ASSERT_NE(sync->target(0), nullptr);
  ASSERT_NE(sync->target(1), nullptr);
  EXPECT_EQ(sync->current(), 1);  // the index survives
  sync->sync();
  EXPECT_EQ(sync->current(), 0);
  sync.reset();
  dx->notify_lost();
  EXPECT_TRUE(dx->reset_device()) << "the targets left with their owner";
}

TEST_F(gpu_sync_test, a_refused_lock_throws) {
  krel::com_holder<IDirect3DSurface9> plain;
  ASSERT_EQ(device->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, plain.out(), nullptr),
            D3D_OK);
  try {
    krel::surface_scoped_lock lock(plain.get(), D3DLOCK_READONLY);
    ADD_FAILURE() << "a target made without lockable locked";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("surface_scoped_lock: whole surface lock failed"), std::string::npos)
        << e.what();
  }
  krel::com_holder<IDirect3DSurface9> lockable(krel::new_lockable_target(*dx));
  EXPECT_NO_THROW(target_pixel(lockable.get(), 1, 1));
}
