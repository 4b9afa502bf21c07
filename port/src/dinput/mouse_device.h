#pragma once
// The system mouse device. SDL events reach it through the window layer's
// event watcher on the main thread; reads and acquisition may come from any
// thread, so all state sits behind one mutex.
#include <SDL.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "port/dinput.h"

namespace port::dinput {

class mouse_device final : public IDirectInputDevice8W {
 public:
  mouse_device();
  mouse_device(const mouse_device&) = delete;
  mouse_device& operator=(const mouse_device&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetCapabilities(LPDIDEVCAPS caps) override;
  HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override;
  HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
  HRESULT Acquire() override;
  HRESULT Unacquire() override;
  HRESULT GetDeviceState(DWORD size, LPVOID data) override;
  HRESULT GetDeviceData(DWORD object_size, LPDIDEVICEOBJECTDATA records, DWORD* in_out, DWORD flags) override;
  HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
  HRESULT SetEventNotification(HANDLE event) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT Poll() override;

 private:
  ~mouse_device();
  struct record {
    DWORD offset;
    DWORD data;
    DWORD time;
  };
  void on_event(const SDL_Event& e);
  void append(DWORD offset, DWORD data, DWORD time);  // under the lock
  void lose_input();                                  // under the lock
  // SDL's relative mode follows the exclusive acquisition; applied on the
  // main thread (a request from another thread wakes the pump).
  void request_relative(bool on);  // under the lock
  void apply_relative();

  std::atomic<ULONG> refs_{1};
  std::mutex lock_;
  std::thread::id main_thread_;
  int watcher_ = 0;
  Uint32 wake_event_ = 0;
  bool format_set_ = false;
  DWORD offsets_[7] = {};  // x, y, z, buttons 0..3 in the caller's format
  bool has_offset_[7] = {};
  HWND window_ = nullptr;
  DWORD cooperative_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
  bool acquired_ = false;
  bool lost_pending_ = false;  // the next read reports the loss
  bool window_focused_ = true;
  bool overflow_ = false;
  bool relative_wanted_ = false;
  bool relative_set_ = false;  // whether this device switched SDL's mode on
  DWORD buffer_size_ = 0;
  DWORD sequence_ = 0;
  HANDLE notify_ = nullptr;
  std::deque<record> buffer_;
  DIMOUSESTATE state_{};
};

}  // namespace port::dinput
