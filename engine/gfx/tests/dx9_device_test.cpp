// The device-loss protocol against a scripted device.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "device_support.h"
#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "fake_device.h"

namespace {

// Drives a dx9_device through loss and recovery by scripting the codes its device reports. A test
// registers listeners, sets the reported level and calls check_lost, or calls notify_lost,
// reset_device or resize directly. Listener counters, the recorded Reset calls and the log then
// show what happened and in which order. The device object shares present_parameters with the
// factory, so a change made there is seen by later calls. Listeners are removed before the test
// body ends, because they are destroyed before the device object they are registered with.
class dx9_device_protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    factory.present_parameters.BackBufferWidth = 800;
    factory.present_parameters.BackBufferHeight = 600;
    factory.present_parameters.Windowed = TRUE;
  }
  // Returns a count and not a yes or no, so a test can prove that a message was logged exactly
  // once.
  std::size_t lines(const std::string& text) const { return logs.find("gfx", text).size(); }

  log_capture logs;
  fake_device device;
  krel::dx9_device_factory factory;
};

TEST_F(dx9_device_protocol, construction_reads_viewport_and_vertex_processing) {
  // Unusual values, so a viewport made up from the 800x600 back buffer could not pass for the one
  // read from the device.
  device.current_viewport = {3, 4, 320, 200, 0.25f, 0.75f};
  factory.behaviour_flags = D3DCREATE_MIXED_VERTEXPROCESSING;
  krel::dx9_device d(&device, &factory);
  EXPECT_FALSE(d.lost());
  EXPECT_TRUE(d.mixed_vertex_processing());
  EXPECT_EQ(d.viewport().Width, 320u);
  EXPECT_EQ(d.viewport().MaxZ, 0.75f);

  factory.behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
  krel::dx9_device pure(&device, &factory);
  EXPECT_FALSE(pure.mixed_vertex_processing());
}

// Joining a working device calls device_reset at once, so the listener can create its resources,
// and leaving it calls device_lost, so it can release them. While the device is lost, joining
// waits for the reset and leaving calls nothing, since the loss was already reported.
TEST_F(dx9_device_protocol, listeners_added_and_removed_while_working_or_lost) {
  krel::dx9_device d(&device, &factory);
  counting_listener early, late, leaving, leaving_lost;
  d.add_listener(&early);
  EXPECT_EQ(early.reset, 1);
  EXPECT_EQ(early.lost, 0);

  d.add_listener(&leaving);
  d.remove_listener(&leaving);
  EXPECT_EQ(leaving.lost, 1);
  d.remove_listener(&leaving);  // not registered any more: nothing happens
  EXPECT_EQ(leaving.lost, 1);

  d.add_listener(&leaving_lost);
  d.notify_lost();
  EXPECT_EQ(early.lost, 1);
  d.add_listener(&late);  // lost: nothing until the reset
  EXPECT_EQ(late.reset, 0);
  d.remove_listener(&leaving_lost);
  EXPECT_EQ(leaving_lost.lost, 1);  // only the loss itself

  ASSERT_TRUE(d.reset_device());
  // The first call for this listener: it joined during the loss, so it had nothing to give up and
  // its lost count stays 0.
  EXPECT_EQ(late.reset, 1);
  EXPECT_EQ(late.lost, 0);
  // One call from registering and one from this reset.
  EXPECT_EQ(early.reset, 2);
  EXPECT_EQ(leaving_lost.reset, 1);
  d.remove_listener(&early);
  d.remove_listener(&late);
}

TEST_F(dx9_device_protocol, a_loss_is_noticed_once_and_reset_when_allowed) {
  krel::dx9_device d(&device, &factory);
  counting_listener a, b;
  std::vector<char> journal;
  a.journal = &journal;
  d.add_listener(&a);
  d.add_listener(&b);
  // Drops the 'r' from registering, so the journal holds only the loss and the recovery.
  journal.clear();

  // D3DERR_DEVICELOST means that a reset is not possible yet. The first check tells the listeners,
  // and the second finds the loss already known and stays silent.
  device.steady_level = D3DERR_DEVICELOST;
  d.check_lost();
  d.check_lost();
  EXPECT_TRUE(d.lost());
  EXPECT_EQ(lines("Device lost"), 1u);
  EXPECT_EQ(a.lost, 1);
  EXPECT_EQ(b.lost, 1);
  EXPECT_TRUE(device.reset_calls.empty());

  // D3DERR_DEVICENOTRESET means that the device may now be reset, so the next check does it.
  device.steady_level = D3DERR_DEVICENOTRESET;
  // Zeroed so that the width of 800 seen after the reset cannot be a leftover.
  device.current_viewport = {};
  d.check_lost();
  EXPECT_FALSE(d.lost());
  ASSERT_EQ(device.reset_calls.size(), 1u);
  EXPECT_EQ(a.reset, 2);
  EXPECT_EQ(b.reset, 2);
  EXPECT_EQ(journal, (std::vector<char>{'l', 'r'}));
  EXPECT_EQ(lines("Reseting device"), 1u);
  EXPECT_EQ(lines("Device restored"), 1u);
  EXPECT_EQ(lines("reset_device: viewport = {0, 0, 800, 600, 0, 1}"), 1u);
  EXPECT_EQ(lines("after for_each::device_reset ex-style: "), 1u);
  EXPECT_EQ(d.viewport().Width, 800u);

  d.check_lost();  // working again: nothing more
  EXPECT_EQ(a.lost, 1);
  EXPECT_EQ(device.reset_calls.size(), 1u);
  d.remove_listener(&a);
  d.remove_listener(&b);
}

// D3D9 may skip straight to "can be reset" (a loss and its end between two
// checks). The listeners still hold device resources then, so they must be
// told before the reset.
TEST_F(dx9_device_protocol, not_reset_while_working_counts_as_a_loss) {
  krel::dx9_device d(&device, &factory);
  counting_listener a;
  std::vector<char> journal;
  a.journal = &journal;
  d.add_listener(&a);
  journal.clear();

  device.steady_level = D3DERR_DEVICENOTRESET;
  d.check_lost();
  EXPECT_FALSE(d.lost());
  EXPECT_EQ(device.reset_calls.size(), 1u);
  // A single check_lost runs both halves, and the order matters: Reset fails while default-pool
  // resources are still held.
  EXPECT_EQ(journal, (std::vector<char>{'l', 'r'}));
  EXPECT_EQ(lines("Device lost"), 1u);
  EXPECT_EQ(lines("Device restored"), 1u);
  d.remove_listener(&a);
}

TEST_F(dx9_device_protocol, a_reset_lost_again_stays_lost_and_retries) {
  krel::dx9_device d(&device, &factory);
  counting_listener a;
  d.add_listener(&a);

  device.steady_level = D3DERR_DEVICENOTRESET;
  // Only the first Reset is scripted to fail. Being lost again during a reset is a normal outcome,
  // so check_lost returns quietly and tries again on a later call.
  device.resets = {D3DERR_DEVICELOST};
  EXPECT_NO_THROW(d.check_lost());
  EXPECT_TRUE(d.lost());
  EXPECT_EQ(a.lost, 1);
  EXPECT_EQ(a.reset, 1);  // only the one from registering
  EXPECT_EQ(lines("Device restored"), 0u);

  d.check_lost();  // next idle pass: the reset goes through
  EXPECT_FALSE(d.lost());
  EXPECT_EQ(device.reset_calls.size(), 2u);
  // The loss is not reported a second time, because the listeners have had no device_reset since
  // the first report.
  EXPECT_EQ(a.lost, 1);
  EXPECT_EQ(a.reset, 2);
  EXPECT_EQ(lines("Device lost"), 1u);
  EXPECT_EQ(lines("Device restored"), 1u);
  d.remove_listener(&a);
}

TEST_F(dx9_device_protocol, other_reset_failures_throw_and_stay_lost) {
  krel::dx9_device d(&device, &factory);
  counting_listener a;
  d.add_listener(&a);
  device.steady_level = D3DERR_DEVICENOTRESET;
  device.resets = {D3DERR_INVALIDCALL};
  try {
    d.check_lost();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 tests for a prefix, which leaves the description after the code's name
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot reset device (D3DERR_INVALIDCALL: ", 0), 0u) << e.what();
  }
  // The state stays lost after the throw, so the listeners are not told to create resources on a
  // device that was not reset.
  EXPECT_TRUE(d.lost());
  EXPECT_EQ(a.reset, 1);
  d.remove_listener(&a);
}

TEST_F(dx9_device_protocol, a_lost_device_that_cannot_be_reset_yet_waits) {
  krel::dx9_device d(&device, &factory);
  device.levels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST};
  d.check_lost();
  EXPECT_TRUE(d.lost());
  // With D3DERR_DEVICELOST the check notes the loss but neither attempts nor logs a reset.
  EXPECT_TRUE(device.reset_calls.empty());
  EXPECT_EQ(lines("Reseting device"), 0u);
}

TEST_F(dx9_device_protocol, resize_to_the_same_size_is_rejected) {
  krel::dx9_device d(&device, &factory);
  counting_listener a, b;
  d.add_listener(&a);
  d.add_listener(&b);

  d.resize(800, 600);
  EXPECT_EQ(lines("resize rejected, backbuffer is (800, 600)"), 1u);
  EXPECT_TRUE(device.reset_calls.empty());
  EXPECT_EQ(a.lost, 0);

  // A different width starts a full cycle of loss and reset, although the device itself was never
  // lost.
  d.resize(1024, 600);
  ASSERT_EQ(device.reset_calls.size(), 1u);
  EXPECT_EQ(device.reset_calls[0].BackBufferWidth, 0u);  // the client area decides
  EXPECT_EQ(device.reset_calls[0].BackBufferHeight, 0u);
  // The new size is neither the old 800 nor the requested 1024: the arguments of resize only
  // decide whether to reset, and the size comes from what Reset reports.
  EXPECT_EQ(factory.present_parameters.BackBufferWidth, 640u);  // written back by the reset
  for (const counting_listener* l : {&a, &b}) {
    EXPECT_EQ(l->lost, 1);
    EXPECT_EQ(l->reset, 2);
  }
  EXPECT_FALSE(d.lost());
  d.remove_listener(&a);
  d.remove_listener(&b);
}

TEST_F(dx9_device_protocol, clear_flags_follow_the_depth_format) {
  krel::dx9_device d(&device, &factory);
  factory.present_parameters.EnableAutoDepthStencil = FALSE;
  factory.present_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  // The format has stencil bits, but with the automatic depth buffer switched off only the colour
  // target may be cleared.
  EXPECT_EQ(d.clear_flags_for_depth_format(), D3DCLEAR_TARGET);
  // The flags add up from target 1, depth 2 and stencil 4. D24S8 has stencil bits and gives 7,
  // while the X8 in D24X8 is unused and gives 3. Clear fails when asked for a stencil buffer that
  // does not exist.
  const struct {
    D3DFORMAT format;
    DWORD flags;
  } cases[] = {
      {D3DFMT_D15S1, 7}, {D3DFMT_D24S8, 7}, {D3DFMT_D24X4S4, 7}, {D3DFMT_D24FS8, 7},
      {D3DFMT_D16, 3},   {D3DFMT_D16_LOCKABLE, 3}, {D3DFMT_D24X8, 3}, {D3DFMT_D32, 3},
  };
  factory.present_parameters.EnableAutoDepthStencil = TRUE;
  for (const auto& c : cases) {
    factory.present_parameters.AutoDepthStencilFormat = c.format;
    EXPECT_EQ(d.clear_flags_for_depth_format(), c.flags) << c.format;
  }
}

}  // namespace
