/*
 * Merges DirectInput records and window mouse messages into one queue of events. DirectInput
 * signals notify_, the reader thread wakes, and read_buffered appends to queue_ under lock_; the
 * main thread adds through the inject methods and drains the queue with take_events. The same lock
 * guards acquired_ and the device calls made while the reader runs, so the two threads never use
 * the device at once.
 */
#include "engine/platform/input/dinput_mouse.h"

#include <algorithm>
#include <ios>

#include "engine/core/log/log.h"

namespace krel {

dinput_mouse::dinput_mouse(IDirectInputDevice8W* device, DWORD buffer_size, bool acquire)
    : device_(device), buffer_size_(std::min<DWORD>(buffer_size, 16)), acquired_(acquire) {
  device_->AddRef();
  queue_.reserve(queue_room);
  notify_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  quit_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!notify_ || !quit_) return;
  if (FAILED(device_->SetEventNotification(notify_))) return;
  thread_ = std::thread([this] { thread_main(); });
  // The reader is already running, so the lock keeps it off the device until set-up ends.
  // DirectInput takes a buffer size only while the device is unacquired, hence Acquire comes last.
  std::lock_guard guard(lock_);
  DIPROPDWORD p{};
  p.diph.dwSize = sizeof p;
  p.diph.dwHeaderSize = sizeof p.diph;
  p.diph.dwHow = DIPH_DEVICE;
  p.dwData = buffer_size_;
  if (FAILED(device_->SetProperty(DIPROP_BUFFERSIZE, &p.diph))) return;
  if (acquired_) device_->Acquire();
}

dinput_mouse::~dinput_mouse() {
  {
    std::lock_guard guard(lock_);
    device_->Unacquire();
    device_->SetEventNotification(nullptr);
  }
  // A wait on both events reports the lower index first, so a leftover notification is cleared
  // before quit_ is set. The handles stay open until the join because the thread waits on them.
  if (notify_) ResetEvent(notify_);
  if (quit_) SetEvent(quit_);
  if (thread_.joinable()) thread_.join();
  if (notify_) CloseHandle(notify_);
  if (quit_) CloseHandle(quit_);
  device_->Release();
}

void dinput_mouse::thread_main() {
  const HANDLE handles[2] = {notify_, quit_};
  for (;;) {
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0) {
      std::lock_guard guard(lock_);
      read_buffered();
    } else if (r == WAIT_OBJECT_0 + 1) {
      break;
    }
  }
  KREL_LOG(log_debug(), "Thread 0x" << std::hex << GetCurrentThreadId() << " exiting normally (dinput_mouse)");
}

void dinput_mouse::read_buffered() {
  DWORD n = buffer_size_;
  HRESULT hr = device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records_, &n, 0);
  // The device can be lost when another window comes to the foreground. n is set again before the
  // retry because GetDeviceData overwrites it with the number of records returned. After a failed
  // Acquire, acquired_ stays false until set_acquired(true).
  while (hr == DIERR_INPUTLOST && acquired_) {
    if (FAILED(device_->Acquire())) {
      acquired_ = false;
      return;
    }
    n = buffer_size_;
    hr = device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records_, &n, 0);
  }
  if (FAILED(hr)) return;
  n = std::min<DWORD>(n, 16);
  for (DWORD i = 0; i < n && queue_.size() < queue_room; ++i) {
    const DIDEVICEOBJECTDATA& r = records_[i];
    const auto data = static_cast<std::int32_t>(r.dwData);
    switch (r.dwOfs) {
      case DIMOFS_X: queue_.push_back(mouse_event::axis(mouse_event::x_kind, data)); break;
      // DirectInput counts y downwards, so a record of -5 becomes an upward 5.
      case DIMOFS_Y: queue_.push_back(mouse_event::axis(mouse_event::y_kind, -data)); break;
      case DIMOFS_Z: queue_.push_back(mouse_event::axis(mouse_event::wheel_kind, data)); break;
      case DIMOFS_BUTTON0:
      case DIMOFS_BUTTON1:
      case DIMOFS_BUTTON2:
      case DIMOFS_BUTTON3:
        // Button offsets are consecutive bytes: DIMOFS_BUTTON2 gives index 2. The 0x80 bit is set
        // while the button is down.
        queue_.push_back(mouse_event::button(static_cast<int>(r.dwOfs - DIMOFS_BUTTON0), (data & 0x80) != 0));
        break;
      default: break;
    }
  }
}

void dinput_mouse::take_events(std::vector<mouse_event>& out) {
  std::lock_guard guard(lock_);
  out.assign(queue_.begin(), queue_.end());
  queue_.clear();
}

bool dinput_mouse::has_events() {
  std::lock_guard guard(lock_);
  return !queue_.empty();
}

void dinput_mouse::set_cooperative_level(HWND window, DWORD flags) {
  // DirectInput accepts a new level only while the device is unacquired, so call
  // set_acquired(false) first.
  std::lock_guard guard(lock_);
  device_->SetCooperativeLevel(window, flags);
  KREL_LOG(log_debug(), "set mouse cooperative level: 0x" << std::hex << flags);
}

void dinput_mouse::set_acquired(bool on) {
  std::lock_guard guard(lock_);
  acquired_ = on;
  if (on) {
    device_->Acquire();
    KREL_LOG(log_debug(), "acquire mouse");
  } else {
    device_->Unacquire();
    KREL_LOG(log_debug(), "unacquire mouse");
  }
}

void dinput_mouse::inject_position(int x, int y) {
  // The first position after construction or forget_position is its own base and queues nothing.
  // With (100, 50) as base, (103, 50) queues only an x delta of 3.
  if (!has_last_) {
    last_x_ = x;
    last_y_ = y;
    has_last_ = true;
  }
  {
    std::lock_guard guard(lock_);
    if (x != last_x_) queue_.push_back(mouse_event::axis(mouse_event::x_kind, x - last_x_));
    if (y != last_y_) queue_.push_back(mouse_event::axis(mouse_event::y_kind, y - last_y_));
  }
  last_x_ = x;
  last_y_ = y;
}

void dinput_mouse::forget_position() { has_last_ = false; }

void dinput_mouse::inject_button(bool pressed) {
  std::lock_guard guard(lock_);
  queue_.push_back(mouse_event::button(0, pressed));
}

dinput_mouse* create_dinput_mouse(IDirectInput8W* input, HWND window) {
  if (!input) return nullptr;
  IDirectInputDevice8W* device = nullptr;
  if (FAILED(input->CreateDevice(GUID_SysMouse, &device, nullptr)) || !device) return nullptr;
  // The data format must be in place before the constructor acquires the device. c_dfDIMouse
  // reports relative axes, which makes each axis record a delta.
  if (FAILED(device->SetDataFormat(&c_dfDIMouse)) ||
      FAILED(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
    device->Release();
    return nullptr;
  }
  auto* mouse = new dinput_mouse(device, dinput_mouse::default_buffer_size, true);
  device->Release();  // the mouse holds its own reference
  return mouse;
}

}  // namespace krel
