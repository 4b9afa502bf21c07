#pragma once
// The mouse read through DirectInput in buffered mode on a thread of its
// own, plus a feed from window mouse messages for the windowed cursor; both
// fill one queue that the application empties once per frame.
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/input/mouse_event.h"
#include "port/dinput.h"
#include "port/win32.h"

namespace krel {

class dinput_mouse {
 public:
  static constexpr std::size_t queue_room = 256;
  static constexpr DWORD default_buffer_size = 16;

  // Holds a reference on the device. Set-up failures after this point only
  // mean that no DirectInput events arrive; the window feed still works.
  dinput_mouse(IDirectInputDevice8W* device, DWORD buffer_size, bool acquire);
  ~dinput_mouse();
  dinput_mouse(const dinput_mouse&) = delete;
  dinput_mouse& operator=(const dinput_mouse&) = delete;

  // Hands over the queued events in order and empties the queue.
  void take_events(std::vector<mouse_event>& out);
  bool has_events();
  void set_cooperative_level(HWND window, DWORD flags);
  void set_acquired(bool on);

  // Window feed, main thread. y is the window's y negated so that kind 2 is
  // positive upwards as with DirectInput.
  void inject_position(int x, int y);
  // The next position only re-bases the feed.
  void forget_position();
  void inject_button(bool pressed);

  bool reader_running() const { return thread_.joinable(); }

 private:
  void thread_main();
  void read_buffered();  // under the lock

  IDirectInputDevice8W* device_;
  DIDEVICEOBJECTDATA records_[16] = {};
  DWORD buffer_size_;
  std::vector<mouse_event> queue_;
  HANDLE notify_ = nullptr;
  HANDLE quit_ = nullptr;
  std::thread thread_;
  std::mutex lock_;
  bool acquired_;
  // Main thread only. A position is valid or not; every int is a real
  // coordinate.
  int last_x_ = 0, last_y_ = 0;
  bool has_last_ = false;
};

// CreateDevice, the mouse format and exclusive foreground co-operation;
// null when DirectInput refuses any of them.
dinput_mouse* create_dinput_mouse(IDirectInput8W* input, HWND window);

}  // namespace krel
