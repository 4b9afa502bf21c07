/*
 * Blocks a thread until objects are signalled, a message is queued or the time is up, and owns the
 * lock and condition that this rests on. A waiter tests the state under kernel_lock, and the
 * condition gives up the lock only while it sleeps, so a change made under the lock and followed
 * by kernel_notify cannot slip between test and sleep. The Win32 wait calls here and in the queue
 * code all end in wait_for_objects.
 */
#include "win32/kernel/wait.h"

#include <chrono>
#include <vector>

#include "port/win32/kernel.h"
#include "win32/kernel/thread_queue.h"

namespace port::win32 {

// Both live to the end of the process: a destructor run at exit while
// another thread still waits on them would block for good.
std::mutex& kernel_lock() {
  static auto* m = new std::mutex;
  return *m;
}

std::condition_variable& kernel_condition() {
  static auto* c = new std::condition_variable;
  return *c;
}

// Waiters for different things share one condition; waking just one could pick a thread that has
// no use for the change.
void kernel_notify() { kernel_condition().notify_all(); }

void add_ref(kernel_object* o) { o->refs.fetch_add(1); }
void release(kernel_object* o) {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (o->refs.fetch_sub(1) == 1) delete o;
}

DWORD wait_for_objects(DWORD count, const HANDLE* handles, bool wait_all, DWORD milliseconds, thread_queue* queue,
                       void (*poll)(), DWORD poll_ms) {
  // Without objects, queue or time limit nothing could end the wait, so it is refused. With a time
  // limit the same call is a plain sleep.
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) || (count == 0 && !queue && milliseconds == INFINITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<waitable*> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto* w = handle_cast<waitable>(handles[i]);
    if (!w) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(w);
  }
  // Starts only after all handles have been checked, so the early returns above have no references
  // to give back.
  for (auto* w : objects) add_ref(w);

  const DWORD me = current_thread_id();
  using clock = std::chrono::steady_clock;
  const bool forever = milliseconds == INFINITE;
  const auto deadline = clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
  DWORD result = WAIT_TIMEOUT;

  std::unique_lock<std::mutex> lock(kernel_lock());
  for (;;) {
    if (wait_all) {
      bool all = true;
      // Nothing is taken until all objects are ready within one hold of the lock; a failed wait
      // for all therefore leaves each of them untouched.
      for (auto* w : objects) all = all && w->ready(me);
      if (all && count > 0) {
        for (auto* w : objects) w->take(me);
        result = WAIT_OBJECT_0;
        break;
      }
    } else {
      bool found = false;
      // The lowest ready index wins, and only that object is taken.
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->ready(me)) {
          objects[i]->take(me);
          result = WAIT_OBJECT_0 + i;
          found = true;
          break;
        }
      }
      if (found) break;
    }
    // Objects come before messages. With two handles, 0 and 1 past WAIT_OBJECT_0 name an object
    // and 2 means a message.
    if (queue && queue_has_message(*queue)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    const auto now = clock::now();
    // Tested after objects and queue, so a wait of 0 milliseconds still looks once.
    if (!forever && now >= deadline) {
      result = WAIT_TIMEOUT;
      break;
    }
    if (poll && poll_ms > 0) {
      auto until = now + std::chrono::milliseconds(poll_ms);
      // The last sleep is cut to the time left: with poll_ms 10 and 4 ms to go it lasts 4.
      if (!forever && deadline < until) until = deadline;
      kernel_condition().wait_until(lock, until);
      // poll may post messages, which takes kernel_lock, and std::mutex cannot be locked twice by
      // one thread. The loop then tests everything afresh.
      lock.unlock();
      poll();
      lock.lock();
    } else if (forever) {
      kernel_condition().wait(lock);
    } else {
      kernel_condition().wait_until(lock, deadline);
    }
  }
  // Must precede the releases: the last one runs a destructor, and that of a named mutex takes
  // kernel_lock itself.
  lock.unlock();
  for (auto* w : objects) release(w);
  return result;
}

}  // namespace port::win32

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return port::win32::wait_for_objects(1, &handle, false, milliseconds, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return port::win32::wait_for_objects(count, handles, wait_all != FALSE, milliseconds, nullptr);
}
