/*
 * Holds the table of window records and turns records into handles and back. One mutex guards the
 * table, and it is released before a found pointer is returned, so the lock protects the lookup
 * and not the record. send_to calls the procedure without holding it, so procedures can look up,
 * create and destroy windows in turn; taking the same std::mutex twice could deadlock.
 */
#include <algorithm>
#include <map>
#include <mutex>

#include "port/win32/errors.h"
#include "port/win32/kernel.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

std::mutex& registry_lock() {
  static std::mutex m;
  return m;
}
// Never destroyed: windows still registered at exit stay reachable.
std::map<std::uintptr_t, window_object*>& registry() {
  static auto* m = new std::map<std::uintptr_t, window_object*>;
  return *m;
}
std::uintptr_t next_serial = 1;

}  // namespace

HWND to_hwnd(const window_object* w) {
  // Serial 1 gives 0x10004 and serial 2 gives 0x10008. window_from_quiet reverses this and rejects
  // values below 0x10000 or not divisible by four before it searches the table.
  return w ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000 + w->serial * 4)) : nullptr;
}

window_object* window_from_quiet(HWND hwnd) {
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  if (value < 0x10000 || (value & 3) != 0) return nullptr;
  std::lock_guard<std::mutex> lock(registry_lock());
  auto it = registry().find((value - 0x10000) / 4);
  if (it == registry().end() || it->second->destroyed) return nullptr;
  return it->second;
}

window_object* window_from(HWND hwnd) {
  auto* w = window_from_quiet(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

window_object* window_by_sdl_id(Uint32 id) {
  std::lock_guard<std::mutex> lock(registry_lock());
  for (auto& [serial, w] : registry())
    if (!w->remote && !w->desktop && !w->destroyed && w->sdl && w->sdl_id == id) return w;
  return nullptr;
}

std::vector<window_object*> local_windows() {
  std::vector<window_object*> out;
  std::lock_guard<std::mutex> lock(registry_lock());
  for (auto& [serial, w] : registry())
    if (!w->remote && !w->desktop && !w->destroyed) out.push_back(w);
  return out;
}

void register_window(window_object* w) {
  std::lock_guard<std::mutex> lock(registry_lock());
  w->serial = next_serial++;
  registry()[w->serial] = w;
}

window_object* remote_window(const std::string& socket, std::uintptr_t remote_serial) {
  std::lock_guard<std::mutex> lock(registry_lock());
  // Search and insertion share one lock, so two threads asking for the same window get the same
  // record.
  for (auto& [serial, w] : registry())
    if (w->remote && w->remote_serial == remote_serial && w->remote_socket == socket) return w;
  auto* w = new window_object;
  w->remote = true;
  w->remote_socket = socket;
  w->remote_serial = remote_serial;
  w->serial = next_serial++;
  registry()[w->serial] = w;
  return w;
}

void unregister_window(window_object* w) {
  std::lock_guard<std::mutex> lock(registry_lock());
  registry().erase(w->serial);
}

bool thread_owns_windows() {
  DWORD me = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(registry_lock());
  for (auto& [serial, w] : registry())
    if (!w->remote && !w->desktop && !w->destroyed && w->thread == me) return true;
  return false;
}

LRESULT send_to(window_object* w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!w || w->destroyed || !w->proc) return 0;
  // Counts nested sends. If the procedure destroys the window, destroy_record leaves the memory to
  // the outermost send, so after this function returns the caller must look the handle up again
  // before using w.
  ++w->sending;
  LRESULT r = w->proc(to_hwnd(w), message, wparam, lparam);
  --w->sending;
  if (w->destroyed && w->sending == 0) delete w;
  return r;
}

}  // namespace port::win32
