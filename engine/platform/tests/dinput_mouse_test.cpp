/*
 * Tests dinput_mouse against a scripted device, through both of its feeds. With the last
 * constructor argument true, a reader thread fetches device records whenever the notification
 * event is set: push queues records, deliver signals until they are gone, and wait_for gathers the
 * resulting events. With it false, the test injects window positions and buttons directly. The
 * test thread and the reader share the fake device, so its mutex and atomics guard what both touch
 * while the thread runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/input/dinput_mouse.h"

#include "engine/core/testing/log_capture.h"

namespace krel {
namespace {

// A scripted mouse device: records are queued by the test, and reads can be
// told to report lost input first.
class fake_mouse_device : public IDirectInputDevice8W {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The count starts at 1 for the test's own hold. Release never deletes, as the devices live on
  // the stack, so a count back at 1 shows that the mouse gave up its reference.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetCapabilities(LPDIDEVCAPS) override { return DI_OK; }
  HRESULT GetProperty(REFGUID, LPDIPROPHEADER) override { return DI_OK; }
  HRESULT SetProperty(REFGUID, LPCDIPROPHEADER h) override {
    std::lock_guard g(m);
    // The header is the first member of DIPROPDWORD, which makes the cast work. Any property set
    // is taken for a DWORD one and lands in buffer_size.
    buffer_size = reinterpret_cast<const DIPROPDWORD*>(h)->dwData;
    return DI_OK;
  }
  HRESULT Acquire() override {
    std::lock_guard g(m);
    ++acquire_calls;
    // A refusal is still counted, so a test can see that an attempt was made.
    if (refuse_acquire) return DIERR_OTHERAPPHASPRIO;
    acquired = true;
    return DI_OK;
  }
  HRESULT Unacquire() override {
    std::lock_guard g(m);
    acquired = false;
    return DI_OK;
  }
  HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
  // n carries the capacity in and the number delivered out. With 300 records pending and room for
  // 16, a call hands over the oldest 16 and leaves 284. The flags are ignored, so reading always
  // removes records.
  HRESULT GetDeviceData(DWORD size, LPDIDEVICEOBJECTDATA out, DWORD* n, DWORD) override {
    std::lock_guard g(m);
    ++reads;
    if (size != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
    // A loss also ends the acquisition, so later reads fail until Acquire succeeds. Pending
    // records stay queued and arrive after that.
    if (lost_reads > 0) {
      --lost_reads;
      acquired = false;
      *n = 0;
      return DIERR_INPUTLOST;
    }
    if (!acquired) return DIERR_NOTACQUIRED;
    DWORD i = 0;
    for (; i < *n && !pending.empty(); ++i) {
      out[i] = pending.front();
      pending.pop_front();
    }
    *n = i;
    return DI_OK;
  }
  HRESULT SetDataFormat(LPCDIDATAFORMAT) override { return refuse_format ? DIERR_INVALIDPARAM : DI_OK; }
  HRESULT SetEventNotification(HANDLE e) override {
    std::lock_guard g(m);
    notify = e;
    return DI_OK;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
    std::lock_guard g(m);
    cooperative = flags;
    return DI_OK;
  }
  HRESULT Poll() override { return DI_OK; }

  void push(DWORD offset, LONG data) {
    std::lock_guard g(m);
    DIDEVICEOBJECTDATA r{};
    r.dwOfs = offset;
    r.dwData = static_cast<DWORD>(data);
    pending.push_back(r);
  }
  // Signals until the mouse has taken every pending record.
  void deliver() {
    // Gives up quietly after 2000 rounds, at least two seconds, so a stuck reader fails the test's
    // checks instead of hanging it. The first round signals even with nothing pending.
    for (int i = 0; i < 2000; ++i) {
      HANDLE e;
      {
        // The lock ends with this block, before the signal and the sleep, because the reader needs
        // the same mutex to fetch records. An empty queue means that the records have left the
        // device; their events may follow slightly later, which is why most tests go on to
        // wait_for.
        std::lock_guard g(m);
        if (pending.empty() && i > 0) return;
        e = notify;
      }
      if (e) SetEvent(e);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int read_count() {
    std::lock_guard g(m);
    return reads;
  }

  std::mutex m;
  ULONG refs = 1;
  std::deque<DIDEVICEOBJECTDATA> pending;
  HANDLE notify = nullptr;
  DWORD buffer_size = 0, cooperative = 0;
  std::atomic<int> lost_reads{0}, acquire_calls{0};
  int reads = 0;
  std::atomic<bool> acquired{false}, refuse_acquire{false};
  // A plain bool is enough, as it is changed only while no mouse, and so no reader thread, exists.
  bool refuse_format = false;
};

// Polls until at least count events have come or about two seconds have passed, and then returns
// what there is, possibly fewer. take_events replaces the content of some, so appending it each
// round duplicates nothing.
std::vector<mouse_event> wait_for(dinput_mouse& mouse, std::size_t count) {
  std::vector<mouse_event> all, some;
  for (int i = 0; i < 2000 && all.size() < count; ++i) {
    mouse.take_events(some);
    all.insert(all.end(), some.begin(), some.end());
    if (all.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return all;
}

using ev = mouse_event;

TEST(dinput_mouse, reader_thread_turns_records_into_events_right_and_up_positive) {
  fake_mouse_device device;
  {
    // The inner scope destroys the mouse before the checks at the end look at what its destructor
    // did.
    dinput_mouse mouse(&device, 16, true);
    EXPECT_TRUE(mouse.reader_running());
    EXPECT_EQ(device.buffer_size, 16u);
    EXPECT_TRUE(device.acquired);
    device.push(DIMOFS_X, 5);
    device.push(DIMOFS_Y, -3);  // DirectInput's y grows downwards
    device.push(DIMOFS_Z, -120);
    // Bit 0x80 of the data means pressed, so 0x80 and 0x81 are both presses and 0 is a release.
    device.push(DIMOFS_BUTTON1, 0x80);
    device.push(DIMOFS_BUTTON3, 0);
    device.push(DIMOFS_BUTTON0, 0x81);
    device.deliver();
    const std::vector<ev> want = {ev::axis(ev::x_kind, 5),     ev::axis(ev::y_kind, 3),
                                  ev::axis(ev::wheel_kind, -120), ev::button(1, true),
                                  ev::button(3, false),        ev::button(0, true)};
    const auto got = wait_for(mouse, want.size());
    EXPECT_EQ(got, want);
    EXPECT_EQ(got[3].button_index(), 1);
    EXPECT_EQ(got[3].button_state(), 0x80);
  }
  // The destructor stopped the thread, cleared the notification and let go
  // of its reference.
  EXPECT_EQ(device.notify, nullptr);
  EXPECT_EQ(device.refs, 1u);
  EXPECT_FALSE(device.acquired);
}

// The cooperative level reaches the device and the log; the reader thread
// says it ends when the mouse goes.
TEST(dinput_mouse, cooperative_level_and_the_reader_thread_end_are_logged) {
  log_capture captured;
  fake_mouse_device device;
  {
    dinput_mouse mouse(&device, 16, true);
    // Exclusive is 1 and foreground is 4, which gives the 0x5 in the log.
    mouse.set_cooperative_level(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    EXPECT_EQ(device.cooperative, static_cast<DWORD>(DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_TRUE(captured.has("debug", "set mouse cooperative level: 0x5"));
    EXPECT_FALSE(captured.has("debug", "exiting normally (dinput_mouse)"));
  }
  EXPECT_TRUE(captured.has("debug", "exiting normally (dinput_mouse)"));
}

TEST(dinput_mouse, queue_keeps_the_first_256_events_in_order) {
  fake_mouse_device device;
  dinput_mouse mouse(&device, 16, true);
  // 44 more than the queue holds. The newest are dropped, so the deltas kept run from 1 to 256.
  for (int i = 1; i <= 300; ++i) device.push(DIMOFS_X, i);
  device.deliver();
  std::vector<ev> got;
  mouse.take_events(got);
  ASSERT_EQ(got.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(got[i].delta(), i + 1);
  // Taking the events makes room again.
  device.push(DIMOFS_X, 7);
  device.deliver();
  EXPECT_EQ(wait_for(mouse, 1), std::vector<ev>{ev::axis(ev::x_kind, 7)});
}

TEST(dinput_mouse, lost_input_is_reacquired_while_acquired_and_a_refusal_clears_acquired) {
  fake_mouse_device device;
  dinput_mouse mouse(&device, 16, true);
  // One read reports the loss, the reader acquires the device again, and the record with delta 4
  // still arrives.
  device.lost_reads = 1;
  device.push(DIMOFS_X, 4);
  device.deliver();
  EXPECT_EQ(wait_for(mouse, 1), std::vector<ev>{ev::axis(ev::x_kind, 4)});

  device.lost_reads = 1;
  device.refuse_acquire = true;
  const int calls = device.acquire_calls.load();
  device.push(DIMOFS_X, 9);
  // Signalled directly, because deliver would wait its full time for a record that the refused
  // device never hands out.
  SetEvent(device.notify);
  for (int i = 0; i < 1000 && device.acquire_calls == calls; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(device.acquire_calls, calls + 1);
  // No longer acquired: later notifications do not try again.
  SetEvent(device.notify);
  // A call that must not happen cannot be waited for, so the reader gets a fixed 20 ms in which to
  // make it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(device.acquire_calls, calls + 1);
  std::vector<ev> got;
  mouse.take_events(got);
  EXPECT_TRUE(got.empty());
  // Until the owner asks again.
  device.refuse_acquire = false;
  // The record with delta 9 has stayed in the fake since the refusal and comes through now.
  mouse.set_acquired(true);
  device.deliver();
  EXPECT_EQ(wait_for(mouse, 1), std::vector<ev>{ev::axis(ev::x_kind, 9)});
}

TEST(dinput_mouse, window_feed_rebases_and_treats_every_coordinate_as_real) {
  fake_mouse_device device;
  dinput_mouse mouse(&device, 16, false);
  std::vector<ev> got;
  // The first position only sets the base.
  mouse.inject_position(100, -50);
  mouse.take_events(got);
  EXPECT_TRUE(got.empty());
  // Right 5, up 3 (window y 50 -> 47, passed negated).
  mouse.inject_position(105, -47);
  // Crossing window row 1 and column 1 (negated -1) is motion like any other.
  mouse.inject_position(-1, -1);
  mouse.inject_position(-1, -2);
  mouse.inject_button(true);
  mouse.inject_button(false);
  mouse.take_events(got);
  // From (105, -47) to (-1, -1) is -106 in x and +46 in y. The step to (-1, -2) gives only y -1,
  // because an unchanged coordinate produces no event.
  const std::vector<ev> want = {ev::axis(ev::x_kind, 5),    ev::axis(ev::y_kind, 3),  ev::axis(ev::x_kind, -106),
                                ev::axis(ev::y_kind, 46),   ev::axis(ev::y_kind, -1), ev::button(0, true),
                                ev::button(0, false)};
  EXPECT_EQ(got, want);
  // Forgetting the position: the next one re-bases without motion.
  mouse.forget_position();
  mouse.inject_position(400, -300);
  mouse.inject_position(401, -300);
  mouse.take_events(got);
  EXPECT_EQ(got, std::vector<ev>{ev::axis(ev::x_kind, 1)});
  // This feed leaves the device itself unacquired throughout.
  EXPECT_FALSE(device.acquired);
}

TEST(dinput_mouse, window_feed_has_no_queue_limit) {
  fake_mouse_device device;
  dinput_mouse mouse(&device, 16, false);
  // 600 is well above the 256 at which the reader thread's queue stops.
  for (int i = 0; i < 600; ++i) mouse.inject_button(i % 2 == 0);
  std::vector<ev> got;
  mouse.take_events(got);
  EXPECT_EQ(got.size(), 600u);
}

TEST(dinput_mouse, creation_refused_by_the_device_gives_no_mouse_and_leaks_nothing) {
  // The counts are constants because no test follows this object's lifetime; only the device's
  // references matter.
  struct fake_input : IDirectInput8W {
    fake_mouse_device* device;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateDevice(REFGUID, LPDIRECTINPUTDEVICE8W* out, LPUNKNOWN) override {
      // As in COM, the returned pointer owns a reference. The count goes to 2, and a refused
      // creation has to bring it back to 1.
      device->AddRef();
      *out = device;
      return DI_OK;
    }
    HRESULT GetDeviceStatus(REFGUID) override { return DI_OK; }
  };
  fake_mouse_device device;
  fake_input input;
  input.device = &device;
  device.refuse_format = true;
  EXPECT_EQ(create_dinput_mouse(&input, nullptr), nullptr);
  EXPECT_EQ(device.refs, 1u);
  device.refuse_format = false;
  dinput_mouse* mouse = create_dinput_mouse(&input, nullptr);
  ASSERT_NE(mouse, nullptr);
  // The factory itself asks for the exclusive foreground level and acquires the device; the test
  // calls neither.
  EXPECT_EQ(device.cooperative, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  EXPECT_TRUE(device.acquired);
  delete mouse;
  EXPECT_EQ(device.refs, 1u);
}

}  // namespace
}  // namespace krel
