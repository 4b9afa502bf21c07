// Events: manual-reset ones stay signalled until reset; an auto-reset one
// releases exactly one waiter and resets itself.
#include <map>
#include <string>

#include "port/win32/kernel.h"
#include "win32/kernel/wait.h"

namespace port::win32 {
namespace {

struct event_object;
// Holds plain pointers without a reference, so a name alone does not keep an event alive. Access
// requires kernel_lock.
std::map<std::wstring, event_object*>& named_events() {
  static std::map<std::wstring, event_object*> m;
  return m;
}

struct event_object : waitable {
  bool manual = false;
  bool signalled = false;
  std::wstring name;

  bool ready(DWORD) const override { return signalled; }
  // Consumes the signal that ready only looks at; a manual-reset event stays signalled for further
  // waiters.
  void take(DWORD) override {
    if (!manual) signalled = false;
  }
  // Takes kernel_lock, so the last reference to a named event must not be dropped by a thread that
  // holds it.
  ~event_object() override {
    if (!name.empty()) {
      std::lock_guard<std::mutex> lock(kernel_lock());
      auto it = named_events().find(name);
      // The name may already belong to a newer event, whose entry has to stay.
      if (it != named_events().end() && it->second == this) named_events().erase(it);
    }
  }
};

event_object* event_from(HANDLE h) {
  auto* e = handle_cast<event_object>(h);
  if (!e) SetLastError(ERROR_INVALID_HANDLE);
  return e;
}

}  // namespace
}  // namespace port::win32

using port::win32::event_object;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR name) {
  std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
  if (name && *name) {
    auto& named = port::win32::named_events();
    auto it = named.find(name);
    // A count of zero means the event is being destroyed but has not left the table yet. A new
    // event is then made and takes over the name.
    if (it != named.end() && it->second->refs.load() > 0) {
      it->second->refs.fetch_add(1);
      // The caller gets a handle to the existing event; manual_reset and initial_state have no
      // effect on it.
      SetLastError(ERROR_ALREADY_EXISTS);
      return port::win32::to_handle(it->second);
    }
  }
  auto* e = new event_object;
  e->manual = manual_reset != FALSE;
  e->signalled = initial_state != FALSE;
  if (name && *name) {
    e->name = name;
    port::win32::named_events()[e->name] = e;
  }
  SetLastError(ERROR_SUCCESS);
  return port::win32::to_handle(e);
}

BOOL SetEvent(HANDLE event) {
  auto* e = port::win32::event_from(event);
  if (!e) return FALSE;
  {
    // The flag changes under the lock, which is released before kernel_notify is called.
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    e->signalled = true;
  }
  port::win32::kernel_notify();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto* e = port::win32::event_from(event);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
  e->signalled = false;
  return TRUE;
}
