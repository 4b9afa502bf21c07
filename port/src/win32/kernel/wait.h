#pragma once
// The waiting machinery behind every kernel object. One process-wide lock
// guards the signal state of all waitable objects and message queues; one
// condition variable wakes the waiters. The program has a handful of
// threads, so one lock keeps multi-object waits atomic at no real cost.
#include <condition_variable>
#include <mutex>

#include "port/win32/types.h"
#include "win32/handle.h"

namespace port::win32 {

std::mutex& kernel_lock();
// Wakes every waiter; call after changing a signal state (lock held or not).
void kernel_notify();
std::condition_variable& kernel_condition();

struct waitable : kernel_object {
  // Both run under kernel_lock. ready: could the thread take the object now.
  virtual bool ready(DWORD thread_id) const = 0;
  // The wait took the object: an auto-reset event resets, a mutex is owned.
  virtual void take(DWORD thread_id) {}
};

struct thread_queue;

// Waits for one (or all) of the objects, or for a message in queue when
// queue is not null (reported as WAIT_OBJECT_0 + count). poll_ms > 0 makes
// the wait wake that often and call poll (outside the lock), for threads
// that must also pump the window system.
DWORD wait_for_objects(DWORD count, const HANDLE* handles, bool wait_all, DWORD milliseconds, thread_queue* queue,
                       void (*poll)() = nullptr, DWORD poll_ms = 0);

// Reference held for the length of a wait, so a CloseHandle elsewhere
// cannot free the object under the waiter.
void add_ref(kernel_object* o);
void release(kernel_object* o);

}  // namespace port::win32
