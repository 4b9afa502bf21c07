/*
 * Drives the DirectInput mouse device with made-up SDL events and checks the buffered records and
 * result codes that come back. The fixture opens a window and creates a mouse with a 16-record
 * buffer and a notification event, but leaves it unacquired, since settings are refused after
 * Acquire. A typical test acquires the mouse, pushes events addressed to the window, pumps
 * messages so that the layer takes them in, then reads the records. One test reads on a second
 * thread while the first one pumps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "port/dinput.h"
#include "port/win32.h"
#include "port/src/win32/sdl_window.h"
#include "port/testing/skip_or_fail.h"

namespace {

// The handles start out null because a failed ASSERT in SetUp returns early and TearDown still
// runs; it releases only what was actually created.
class dinput_test : public ::testing::Test {
 protected:
  ATOM atom = 0;
  HWND hwnd = nullptr;
  IDirectInput8W* input = nullptr;
  IDirectInputDevice8W* mouse = nullptr;
  HANDLE notify = nullptr;

  void SetUp() override {
    if (!port::win32::ensure_sdl_video()) SKIP_OR_FAIL("no display");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"port-dinput-test";
    atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    hwnd = CreateWindowExW(0, MAKEINTATOM(atom), L"dinput test", WS_CAPTION, 0, 0, 160, 120, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8W, reinterpret_cast<void**>(&input), nullptr),
              DI_OK);
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    // An auto-reset event that starts unsignalled: one successful wait clears it again.
    notify = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(mouse->SetEventNotification(notify), DI_OK);
    // A DirectInput device buffers nothing until it is given a size, counted in records and not in
    // bytes.
    set_buffer(16);
    // Clears the messages caused by creating the window, so that they do not mix with a test's own
    // events.
    pump();
  }
  void TearDown() override {
    // The device goes before the interface that made it and before the event it signals. The
    // window goes before its class, which cannot be unregistered while a window still uses it.
    if (mouse) {
      mouse->Unacquire();
      mouse->Release();
    }
    if (input) input->Release();
    if (notify) CloseHandle(notify);
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    if (atom) UnregisterClassW(MAKEINTATOM(atom), nullptr);
    pump();
  }
  void set_buffer(DWORD n) {
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof p;
    p.diph.dwHeaderSize = sizeof p.diph;
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = n;
    ASSERT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
  }
  // Empties the message queue on the calling thread. Pushed events are taken in here, so tests
  // call it between pushing and reading.
  static void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  Uint32 sdl_id() const { return SDL_GetWindowID(port::win32::sdl_window(hwnd)); }
  // The relative values are what the records report; the position is just some point inside the
  // window.
  void push_motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = sdl_id();
    e.motion.x = 50;
    e.motion.y = 50;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
  }
  void push_button(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = sdl_id();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = e.button.y = 10;
    SDL_PushEvent(&e);
  }
  // Counts wheel notches; each becomes 120 units in the record.
  void push_wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = sdl_id();
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
  }
  void push_focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdl_id();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
  }
  // n goes in as the capacity and comes back as the number of records. Failure gives an empty
  // vector, while DI_BUFFEROVERFLOW is a success code, so the records that did fit are kept. With
  // flags of 0 the call removes what it returns.
  std::vector<DIDEVICEOBJECTDATA> read(HRESULT* result = nullptr, DWORD n = 64) {
    std::vector<DIDEVICEOBJECTDATA> out(n);
    const HRESULT hr = mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), out.data(), &n, 0);
    if (result) *result = hr;
    out.resize(SUCCEEDED(hr) ? n : 0);
    return out;
  }
};

TEST_F(dinput_test, records_follow_sdl_events_in_order_and_signal_the_event) {
  ASSERT_EQ(mouse->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // One motion gives two records, x and then y, so the seven pushes make eight records.
  push_motion(5, -3);
  push_button(SDL_BUTTON_LEFT, true);
  push_wheel(-2);
  push_button(SDL_BUTTON_RIGHT, true);
  push_button(SDL_BUTTON_MIDDLE, true);
  push_button(SDL_BUTTON_X1, true);
  push_button(SDL_BUTTON_LEFT, false);
  pump();
  EXPECT_EQ(WaitForSingleObject(notify, 0), WAIT_OBJECT_0);
  HRESULT hr = E_FAIL;
  const auto got = read(&hr);
  EXPECT_EQ(hr, DI_OK);
  // A press is reported as 0x80 and a release as 0; two notches back are -2 * 120 = -240.
  const std::vector<std::pair<DWORD, LONG>> want = {
      {DIMOFS_X, 5},          {DIMOFS_Y, -3},         {DIMOFS_BUTTON0, 0x80}, {DIMOFS_Z, -240},
      {DIMOFS_BUTTON1, 0x80}, {DIMOFS_BUTTON2, 0x80}, {DIMOFS_BUTTON3, 0x80}, {DIMOFS_BUTTON0, 0}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].dwOfs, want[i].first) << i;
    EXPECT_EQ(static_cast<LONG>(got[i].dwData), want[i].second) << i;
    if (i) {
      EXPECT_GT(got[i].dwSequence, got[i - 1].dwSequence);
    }
  }
  EXPECT_TRUE(read().empty());
}

// The motion pushed before Acquire is not kept for later: the first read after it succeeds with no
// records.
TEST_F(dinput_test, unacquired_device_collects_nothing_and_says_so) {
  push_motion(1, 1);
  pump();
  HRESULT hr = S_OK;
  read(&hr);
  EXPECT_EQ(hr, DIERR_NOTACQUIRED);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  EXPECT_EQ(mouse->Acquire(), S_FALSE);
  EXPECT_TRUE(read(&hr).empty());
  EXPECT_EQ(hr, DI_OK);
  // Settings cannot change while acquired.
  EXPECT_EQ(mouse->SetCooperativeLevel(hwnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DIERR_ACQUIRED);
  EXPECT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DIERR_ACQUIRED);
}

// With no y movement each motion makes one record, so six motions meet room for four. Values 1 to
// 4 stay, 5 and 6 are dropped, and the next read is back to DI_OK.
TEST_F(dinput_test, full_buffer_drops_newer_records_and_reports_overflow_once) {
  mouse->Unacquire();
  set_buffer(4);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  for (int i = 1; i <= 6; ++i) push_motion(i, 0);
  pump();
  HRESULT hr = S_OK;
  auto got = read(&hr);
  EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
  ASSERT_EQ(got.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<LONG>(got[i].dwData), i + 1);
  read(&hr);
  EXPECT_EQ(hr, DI_OK);
}

// The loss of focus takes the device away from its owner. The first read says so, and later ones
// treat it as any unacquired device.
TEST_F(dinput_test, focus_loss_reports_input_lost_once_then_not_acquired) {
  ASSERT_EQ(mouse->SetCooperativeLevel(hwnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  push_motion(2, 2);
  push_focus_lost();
  pump();
  HRESULT hr = S_OK;
  read(&hr);
  EXPECT_EQ(hr, DIERR_INPUTLOST);
  read(&hr);
  EXPECT_EQ(hr, DIERR_NOTACQUIRED);
  // A foreground device waits for the focus to come back.
  EXPECT_EQ(mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
  SDL_Event gained{};
  gained.type = SDL_WINDOWEVENT;
  gained.window.windowID = sdl_id();
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&gained);
  pump();
  EXPECT_EQ(mouse->Acquire(), DI_OK);
}

TEST_F(dinput_test, exclusive_acquisition_switches_relative_mode) {
  ASSERT_EQ(mouse->SetCooperativeLevel(hwnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // Acquire succeeds even when the video driver has no relative mode, so the mode is sampled here
  // to tell whether the rest can be tested.
  const bool supported = SDL_GetRelativeMouseMode() == SDL_TRUE;
  ASSERT_EQ(mouse->Unacquire(), DI_OK);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
  if (!supported) GTEST_SKIP() << "the video driver has no relative mouse mode";
  // Acquired from another thread: applied once the main thread pumps.
  std::thread([&] { EXPECT_EQ(mouse->Acquire(), DI_OK); }).join();
  // The join guarantees that Acquire has finished, so this pump is the one that applies the mode.
  pump();
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
}

TEST_F(dinput_test, reader_thread_and_pump_run_at_once) {
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  mouse->Unacquire();
  // Room for more than the 500 records to come, so nothing overflows even if the reader never
  // wakes in time.
  set_buffer(1024);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // A plain integer will do: only the reader thread adds to it, and the main thread looks after
  // the join.
  long long total = 0;
  std::atomic<bool> done{false};
  // A reader that falls behind on a loaded machine finds more records than
  // one read takes: it empties the buffer every time it wakes.
  auto drain = [&] {
    for (auto got = read(); !got.empty(); got = read())
      for (auto& r : got) total += static_cast<LONG>(r.dwData);
  };
  std::thread reader([&] {
    while (!done) {
      // The timeout lets the loop notice done even when no further event is signalled.
      if (WaitForSingleObject(notify, 5) == WAIT_OBJECT_0) drain();
    }
    // done is set after the last pump, so by now every record is in the buffer and this pass
    // collects what the loop missed.
    drain();
  });
  for (int i = 0; i < 500; ++i) {
    push_motion(1, 0);
    if (i % 10 == 0) pump();
  }
  pump();
  done = true;
  reader.join();
  // Each motion adds 1, so a lost record makes the total too small and one read twice too large.
  EXPECT_EQ(total, 500);
}

TEST_F(dinput_test, creation_checks_version_interface_and_device) {
  IDirectInput8W* other = nullptr;
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, reinterpret_cast<void**>(&other), nullptr),
            DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IUnknown, reinterpret_cast<void**>(&other), nullptr),
            DIERR_NOINTERFACE);
  IDirectInputDevice8W* device = nullptr;
  // GUID_XAxis names an axis, not a device.
  EXPECT_EQ(input->CreateDevice(GUID_XAxis, &device, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(device, nullptr);
  DWORD n = 4;
  DIDEVICEOBJECTDATA r[4];
  // The record size is wrong and the mouse is not acquired; the bad size is what gets reported.
  EXPECT_EQ(mouse->GetDeviceData(7, r, &n, 0), DIERR_INVALIDPARAM);
}

}  // namespace
