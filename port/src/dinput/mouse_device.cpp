/*
 * Turns SDL mouse events into DirectInput's two ways of reading: an accumulated state and a queue
 * of buffered records. A caller sets a data format, optionally a cooperative level and buffer
 * size, and then acquires; those settings are refused while acquired. on_event feeds both state_
 * and buffer_ only during acquisition, and GetDeviceState and GetDeviceData drain them
 * independently. Losing focus in foreground mode drops the acquisition, and the next read reports
 * that once. Exclusive acquisition also asks for SDL's relative mouse mode, which is switched on
 * the thread that created the device.
 */
#include "mouse_device.h"

#include <algorithm>
#include <cstring>

#include "../win32/sdl_window.h"
#include "port/win32/kernel.h"

namespace port::dinput {
namespace {

// Upper bound on the caller's buffer size: larger requests are lowered to 65536 records, not
// refused.
constexpr DWORD max_buffer_records = 1u << 16;
// Indexes into offsets_ and has_offset_; button n sits at slot_button0 + n, so the order here must
// match those arrays.
enum object_slot { slot_x, slot_y, slot_z, slot_button0 };

int button_slot(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
  }
}

// Returns 0 for no window or one SDL does not know, which on_event takes as no window filter.
Uint32 window_id(HWND window) {
  SDL_Window* w = window ? port::win32::sdl_window(window) : nullptr;
  return w ? SDL_GetWindowID(w) : 0;
}

}  // namespace

mouse_device::mouse_device() : main_thread_(std::this_thread::get_id()) {
  wake_event_ = SDL_RegisterEvents(1);
  watcher_ = port::win32::add_sdl_event_watcher([this](const SDL_Event& e) { on_event(e); });
}

mouse_device::~mouse_device() {
  // The callback captures this, so it is unregistered before the members it uses are destroyed.
  port::win32::remove_sdl_event_watcher(watcher_);
  std::lock_guard guard(lock_);
  request_relative(false);
}

HRESULT mouse_device::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirectInputDevice8W) {
    AddRef();
    *object = this;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG mouse_device::AddRef() { return ++refs_; }

ULONG mouse_device::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT mouse_device::GetCapabilities(LPDIDEVCAPS caps) {
  if (!caps || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
  // The caller's size field is kept across the clearing, as it is part of the structure's
  // contract.
  const DWORD size = caps->dwSize;
  std::memset(caps, 0, sizeof *caps);
  caps->dwSize = size;
  caps->dwFlags = DIDC_ATTACHED;
  caps->dwDevType = DI8DEVTYPE_MOUSE;
  caps->dwAxes = 3;
  caps->dwButtons = 4;
  return DI_OK;
}

HRESULT mouse_device::GetProperty(REFGUID property, LPDIPROPHEADER header) {
  // Property ids are compared by address; the reference must be to port_diprop_buffersize itself.
  if (&property != &port_diprop_buffersize) return DIERR_UNSUPPORTED;
  if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
      header->dwHow != DIPH_DEVICE)
    return DIERR_INVALIDPARAM;
  std::lock_guard guard(lock_);
  reinterpret_cast<DIPROPDWORD*>(header)->dwData = buffer_size_;
  return DI_OK;
}

HRESULT mouse_device::SetProperty(REFGUID property, LPCDIPROPHEADER header) {
  if (&property != &port_diprop_buffersize) return DIERR_UNSUPPORTED;
  if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
      header->dwHow != DIPH_DEVICE || header->dwObj != 0)
    return DIERR_INVALIDPARAM;
  std::lock_guard guard(lock_);
  if (acquired_) return DIERR_ACQUIRED;
  buffer_size_ = std::min(reinterpret_cast<const DIPROPDWORD*>(header)->dwData, max_buffer_records);
  while (buffer_.size() > buffer_size_) buffer_.pop_back();
  return DI_OK;
}

HRESULT mouse_device::Acquire() {
  std::lock_guard guard(lock_);
  if (!format_set_) return DIERR_INVALIDPARAM;
  if (acquired_) return S_FALSE;
  // A foreground device cannot be acquired while its window lacks focus; the caller retries after
  // focus returns.
  if ((cooperative_ & DISCL_FOREGROUND) && !window_focused_) return DIERR_OTHERAPPHASPRIO;
  acquired_ = true;
  lost_pending_ = false;
  overflow_ = false;
  buffer_.clear();
  // Motion and records from before this acquisition are discarded. A button already held reads as
  // up until its next event.
  state_ = DIMOUSESTATE{};
  if (cooperative_ & DISCL_EXCLUSIVE) request_relative(true);
  return DI_OK;
}

HRESULT mouse_device::Unacquire() {
  std::lock_guard guard(lock_);
  lost_pending_ = false;
  if (!acquired_) return S_FALSE;
  acquired_ = false;
  request_relative(false);
  return DI_OK;
}

HRESULT mouse_device::GetDeviceState(DWORD size, LPVOID data) {
  if (!data) return DIERR_INVALIDPARAM;
  std::lock_guard guard(lock_);
  if (!format_set_) return DIERR_NOTINITIALIZED;
  if (!acquired_) {
    // The loss is reported once; later reads give DIERR_NOTACQUIRED until the caller acquires
    // again.
    if (lost_pending_) {
      lost_pending_ = false;
      return DIERR_INPUTLOST;
    }
    return DIERR_NOTACQUIRED;
  }
  auto* bytes = static_cast<BYTE*>(data);
  std::memset(bytes, 0, size);
  const LONG axes[3] = {state_.lX, state_.lY, state_.lZ};
  // Values go to the offsets the caller chose in SetDataFormat. One that would not fit in size is
  // skipped, and the bytes it leaves stay zero.
  for (int i = 0; i < 3; ++i)
    if (has_offset_[i] && offsets_[i] + sizeof(LONG) <= size) std::memcpy(bytes + offsets_[i], &axes[i], sizeof(LONG));
  for (int i = 0; i < 4; ++i)
    if (has_offset_[slot_button0 + i] && offsets_[slot_button0 + i] < size)
      bytes[offsets_[slot_button0 + i]] = state_.rgbButtons[i];
  // Relative axes report the motion since the last read.
  state_.lX = state_.lY = state_.lZ = 0;
  return DI_OK;
}

HRESULT mouse_device::GetDeviceData(DWORD object_size, LPDIDEVICEOBJECTDATA records, DWORD* in_out, DWORD flags) {
  if (!in_out) return DIERR_INVALIDPARAM;
  if (object_size != sizeof(DIDEVICEOBJECTDATA) && object_size != sizeof(DIDEVICEOBJECTDATA_DX3))
    return DIERR_INVALIDPARAM;
  std::lock_guard guard(lock_);
  if (!format_set_) return DIERR_NOTINITIALIZED;
  if (!acquired_) {
    *in_out = 0;
    if (lost_pending_) {
      lost_pending_ = false;
      return DIERR_INPUTLOST;
    }
    return DIERR_NOTACQUIRED;
  }
  if (buffer_size_ == 0) {
    *in_out = 0;
    return DIERR_NOTBUFFERED;
  }
  const bool peek = (flags & DIGDD_PEEK) != 0;
  // With 5 records queued and room for 3, n is 3 and a normal read leaves 2 queued.
  const DWORD n = static_cast<DWORD>(std::min<std::size_t>(*in_out, buffer_.size()));
  // Null records still counts, and without DIGDD_PEEK also removes, so a caller can flush the
  // queue this way.
  if (records) {
    auto* out = reinterpret_cast<BYTE*>(records);
    for (DWORD i = 0; i < n; ++i) {
      DIDEVICEOBJECTDATA r{};
      r.dwOfs = buffer_[i].offset;
      r.dwData = buffer_[i].data;
      r.dwTimeStamp = buffer_[i].time;
      r.dwSequence = ++sequence_;
      // The older DX3 record is a shorter prefix of the current one, so copying object_size bytes
      // serves both; object_size is also the stride in the caller's array.
      std::memcpy(out + static_cast<std::size_t>(i) * object_size, &r, object_size);
    }
  }
  *in_out = n;
  const HRESULT result = overflow_ ? DI_BUFFEROVERFLOW : DI_OK;
  if (!peek) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + n);
    overflow_ = false;
  }
  return result;
}

HRESULT mouse_device::SetDataFormat(LPCDIDATAFORMAT format) {
  if (!format || format->dwSize != sizeof(DIDATAFORMAT) || format->dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
      (format->dwNumObjs && !format->rgodf))
    return DIERR_INVALIDPARAM;
  // The format is built in locals and committed at the end, so a rejected one leaves the previous
  // format in force.
  DWORD offsets[7] = {};
  bool has[7] = {};
  int next_axis = 0, next_button = 0;
  for (DWORD i = 0; i < format->dwNumObjs; ++i) {
    const DIOBJECTDATAFORMAT& o = format->rgodf[i];
    int slot = -1;
    if (o.pguid && *o.pguid == GUID_XAxis) slot = slot_x;
    else if (o.pguid && *o.pguid == GUID_YAxis) slot = slot_y;
    else if (o.pguid && *o.pguid == GUID_ZAxis) slot = slot_z;
    else if ((!o.pguid || *o.pguid == GUID_Button) && (o.dwType & DIDFT_BUTTON)) {
      // Buttons fill slots 3 to 6 in the order they are listed. A fifth gets no slot and fails the
      // call unless it is marked optional.
      if (next_button < 4) slot = slot_button0 + next_button++;
    } else if (!o.pguid && (o.dwType & DIDFT_AXIS)) {
      while (next_axis < 3 && has[next_axis]) ++next_axis;
      if (next_axis < 3) slot = next_axis;
    }
    if (slot < 0) {
      if (o.dwType & DIDFT_OPTIONAL) continue;
      return DIERR_INVALIDPARAM;
    }
    const DWORD width = slot < slot_button0 ? sizeof(LONG) : 1;
    // An axis at offset 8 needs a data size of at least 12. Naming the same axis twice is also an
    // error.
    if (o.dwOfs + width > format->dwDataSize || has[slot]) return DIERR_INVALIDPARAM;
    offsets[slot] = o.dwOfs;
    has[slot] = true;
  }
  std::lock_guard guard(lock_);
  if (acquired_) return DIERR_ACQUIRED;
  std::copy(std::begin(offsets), std::end(offsets), offsets_);
  std::copy(std::begin(has), std::end(has), has_offset_);
  format_set_ = true;
  buffer_.clear();
  return DI_OK;
}

HRESULT mouse_device::SetEventNotification(HANDLE event) {
  std::lock_guard guard(lock_);
  if (acquired_) return DIERR_ACQUIRED;
  notify_ = event;
  return DI_OK;
}

HRESULT mouse_device::SetCooperativeLevel(HWND window, DWORD flags) {
  const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
  const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
  // Equal values mean both flags of a pair or neither were given; exactly one of each is required.
  if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
  if ((foreground || exclusive) && !window) return DIERR_INVALIDPARAM;
  // A background exclusive mouse does not exist.
  if (exclusive && background) return DIERR_UNSUPPORTED;
  std::lock_guard guard(lock_);
  if (acquired_) return DIERR_ACQUIRED;
  window_ = window;
  cooperative_ = flags;
  return DI_OK;
}

HRESULT mouse_device::Poll() {
  std::lock_guard guard(lock_);
  if (!acquired_) return DIERR_NOTACQUIRED;
  return DI_NOEFFECT;
}

// Queues one change for a slot the format includes; others are ignored. When the buffer is full
// the new record is dropped and the older ones are kept. With a buffer size of 0 this is not an
// overflow, and the event is still signalled.
void mouse_device::append(DWORD offset_slot, DWORD data, DWORD time) {
  if (!has_offset_[offset_slot]) return;
  if (buffer_.size() >= buffer_size_) {
    overflow_ = buffer_size_ != 0;
  } else {
    buffer_.push_back({offsets_[offset_slot], data, time});
  }
  if (notify_) SetEvent(notify_);
}

void mouse_device::lose_input() {
  if (!acquired_) return;
  acquired_ = false;
  lost_pending_ = true;
  request_relative(false);
}

void mouse_device::request_relative(bool on) {
  relative_wanted_ = on;
  // SDL's mouse mode belongs to the main thread. From another thread, the pushed event makes
  // on_event run there and apply the request; if no event type could be registered, the request
  // waits for the next SDL event.
  if (std::this_thread::get_id() == main_thread_) {
    apply_relative();
  } else if (wake_event_ != static_cast<Uint32>(-1)) {
    SDL_Event wake{};
    wake.type = wake_event_;
    SDL_PushEvent(&wake);
  }
}

void mouse_device::apply_relative() {
  // Comparing with what this device last set avoids repeated calls, and keeps it from switching
  // off a mode it never switched on.
  if (relative_wanted_ == relative_set_) return;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    relative_set_ = false;
    return;
  }
  SDL_SetRelativeMouseMode(relative_wanted_ ? SDL_TRUE : SDL_FALSE);
  relative_set_ = relative_wanted_;
}

void mouse_device::on_event(const SDL_Event& e) {
  std::lock_guard guard(lock_);
  // Runs before the event type is examined, so the wake event needs no case of its own.
  apply_relative();
  const Uint32 own = window_id(window_);
  // Events without a window id are accepted, as is everything when the device has no window.
  auto ours = [own](Uint32 id) { return own == 0 || id == 0 || id == own; };
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (own == 0 || e.window.windowID != own) break;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        window_focused_ = false;
        if (cooperative_ & DISCL_FOREGROUND) lose_input();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        window_focused_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (!acquired_ || !ours(e.motion.windowID)) break;
      if (e.motion.xrel) {
        state_.lX += e.motion.xrel;
        // Negative motion is stored as its two's complement: -3 becomes 0xFFFFFFFD, which reads
        // back as -3 when cast to LONG.
        append(slot_x, static_cast<DWORD>(e.motion.xrel), e.motion.timestamp);
      }
      if (e.motion.yrel) {
        state_.lY += e.motion.yrel;
        append(slot_y, static_cast<DWORD>(e.motion.yrel), e.motion.timestamp);
      }
      break;
    case SDL_MOUSEWHEEL: {
      if (!acquired_ || !ours(e.wheel.windowID) || e.wheel.y == 0) break;
      Sint32 steps = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      // Two steps give 240; with a flipped wheel the sign is reversed first, giving -240.
      const LONG delta = static_cast<LONG>(steps) * 120;
      state_.lZ += delta;
      append(slot_z, static_cast<DWORD>(delta), e.wheel.timestamp);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!acquired_ || !ours(e.button.windowID)) break;
      const int b = button_slot(e.button.button);
      if (b < 0) break;
      // DirectInput marks a pressed button by the high bit of its byte.
      const BYTE value = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
      state_.rgbButtons[b] = value;
      append(slot_button0 + b, value, e.button.timestamp);
      break;
    }
    default: break;
  }
}

}  // namespace port::dinput
