/*
 * Keeps one message queue per thread id and lets any thread post to it, while the owner takes
 * messages out through a filter. The map of queues and their contents share kernel_lock; a poster
 * changes them under the lock and then calls kernel_notify, so that a thread in wait_for_objects
 * looks again. A queue exists from create_queue, or the first current_queue, until drop_queue, and
 * posting to an id outside that span fails. Quitting is a flag beside the queue, not an entry in
 * it, which is how WM_QUIT comes after the posted messages.
 */
#include "win32/kernel/thread_queue.h"

#include <atomic>
#include <map>

#include "port/win32/kernel.h"
#include "win32/kernel/wait.h"

namespace port::win32 {
namespace {

// Gives 4, 8, 12 and so on. Zero is left free because this_thread_id uses it for "no id yet" and
// mutexes use it for "no owner".
std::atomic<DWORD> next_thread_id{4};
thread_local DWORD this_thread_id = 0;

// Callers hold kernel_lock. The shared_ptr keeps a queue alive for a caller of current_queue even
// after drop_queue has removed its entry.
std::map<DWORD, std::shared_ptr<thread_queue>>& queues() {
  static std::map<DWORD, std::shared_ptr<thread_queue>> m;
  return m;
}

// A window of -1 passes only messages without a window, null passes those of every window, and any
// other value must match exactly. A range of 0 to 0 lets all message numbers through.
bool passes(const MSG& m, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
    if (m.hwnd != nullptr) return false;
  } else if (hwnd != nullptr && m.hwnd != hwnd) {
    return false;
  }
  if (filter_min == 0 && filter_max == 0) return true;
  return m.message >= filter_min && m.message <= filter_max;
}

}  // namespace

DWORD allocate_thread_id() { return next_thread_id.fetch_add(4); }

// Threads not started by CreateThread, such as the main one, get their id at the first call.
DWORD current_thread_id() {
  if (this_thread_id == 0) this_thread_id = allocate_thread_id();
  return this_thread_id;
}

// Has to run before the thread first asks for its id or queue, or it would already be known under
// another number.
void adopt_thread_id(DWORD id) { this_thread_id = id; }

// An existing queue is returned as it is, so messages posted before the owner's first call are
// kept.
std::shared_ptr<thread_queue> create_queue(DWORD thread_id) {
  std::lock_guard<std::mutex> lock(kernel_lock());
  auto& q = queues()[thread_id];
  if (!q) q = std::make_shared<thread_queue>();
  return q;
}

std::shared_ptr<thread_queue> current_queue() { return create_queue(current_thread_id()); }

void drop_queue(DWORD thread_id) {
  std::lock_guard<std::mutex> lock(kernel_lock());
  queues().erase(thread_id);
}

bool post_to_thread(DWORD thread_id, const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(kernel_lock());
    auto it = queues().find(thread_id);
    if (it == queues().end()) return false;
    it->second->posted.push_back(msg);
  }
  kernel_notify();
  return true;
}

bool post_front_to_thread(DWORD thread_id, const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(kernel_lock());
    auto it = queues().find(thread_id);
    if (it == queues().end()) return false;
    it->second->posted.push_front(msg);
  }
  kernel_notify();
  return true;
}

// Knows no filter: a wait can end for a message that the caller's own filter then skips.
bool queue_has_message(const thread_queue& q) { return !q.posted.empty() || q.quit_posted; }

bool take_from_queue(thread_queue& q, MSG* out, HWND hwnd, UINT filter_min, UINT filter_max, bool remove) {
  std::lock_guard<std::mutex> lock(kernel_lock());
  // Searches from the oldest message on; those that do not pass keep their place for a later call.
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!passes(*it, hwnd, filter_min, filter_max)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  // Reached only when no posted message passed. The range must include WM_QUIT, but the window
  // filter is not applied to it.
  if (q.quit_posted && ((filter_min == 0 && filter_max == 0) || (filter_min <= WM_QUIT && WM_QUIT <= filter_max))) {
    *out = MSG{};
    out->message = WM_QUIT;
    // Going through LONG_PTR keeps the sign, so an exit code of -1 is still -1 when wParam is cast
    // back.
    out->wParam = static_cast<WPARAM>(static_cast<LONG_PTR>(q.quit_code));
    if (remove) q.quit_posted = false;
    return true;
  }
  return false;
}

void purge_window_messages(HWND hwnd) {
  std::lock_guard<std::mutex> lock(kernel_lock());
  for (auto& [id, q] : queues()) {
    for (auto it = q->posted.begin(); it != q->posted.end();) {
      if (it->hwnd == hwnd)
        it = q->posted.erase(it);
      else
        ++it;
    }
  }
}

}  // namespace port::win32

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  if (!port::win32::post_to_thread(thread_id, m)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

// A second call before WM_QUIT is taken replaces the exit code and still yields a single WM_QUIT.
void PostQuitMessage(int exit_code) {
  auto q = port::win32::current_queue();
  {
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    q->quit_posted = true;
    q->quit_code = exit_code;
  }
  port::win32::kernel_notify();
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds, DWORD) {
  // The local shared_ptr holds the queue for the whole wait, which itself gets only a plain
  // pointer.
  auto q = port::win32::current_queue();
  return port::win32::wait_for_objects(count, handles, wait_all != FALSE, milliseconds, q.get());
}
