// Threads on std::thread. The handle is a waitable object, signalled when
// the thread function returns; the thread keeps its own reference, so
// closing the handle early neither stops nor frees a running thread.
#include <sys/types.h>
#include <unistd.h>

#include <exception>
#include <thread>

#include "port/win32/kernel.h"
#include "win32/kernel/thread_queue.h"
#include "win32/kernel/wait.h"

namespace port::win32 {
namespace {

// No thread_object stands behind this value, so GetThreadId and both priority functions compare a
// handle with it before they look for an object.
HANDLE const current_thread_pseudo = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// done, suspended and exit_code change under kernel_lock once the thread runs; id, start and
// parameter are set before it starts and only read after that. take is not overridden, so a wait
// leaves done set and later waits on a finished thread succeed too.
struct thread_object : waitable {
  DWORD id = 0;
  bool done = false;
  bool suspended = false;
  DWORD exit_code = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;

  bool ready(DWORD) const override { return done; }
};

// Priority of threads not made here (the main thread), for the pseudo-handle.
thread_local int own_priority = THREAD_PRIORITY_NORMAL;
// Stays null on a thread that did not come through run; the priority functions then use
// own_priority.
thread_local thread_object* own_object = nullptr;

// Body of the new std::thread. The id is adopted first, so that the start routine sees the id
// CreateThread handed out and current_queue finds the queue already made for it.
void run(thread_object* t) {
  adopt_thread_id(t->id);
  own_object = t;
  {
    // A suspended thread does exist, but is parked here before its start routine. The loop checks
    // again after each wake-up because kernel_notify wakes all waiters for changes that may not
    // concern them.
    std::unique_lock<std::mutex> lock(kernel_lock());
    while (t->suspended) kernel_condition().wait(lock);
  }
  DWORD code = 0;
  try {
    code = t->start(t->parameter);
  } catch (...) {
    // An exception leaving a thread ends a Win32 program too.
    std::terminate();
  }
  // The queue goes before done is set: once a wait on the handle succeeds, posting to this id
  // already fails.
  drop_queue(t->id);
  {
    std::lock_guard<std::mutex> lock(kernel_lock());
    // Stored under the same lock as done, so whoever sees the thread finished also reads its final
    // code.
    t->exit_code = code;
    t->done = true;
  }
  kernel_notify();
  // Gives back the reference CreateThread took for the thread. This may free t, so nothing may
  // touch it afterwards.
  release(t);
}

thread_object* thread_from(HANDLE h) {
  auto* t = handle_cast<thread_object>(h);
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t;
}

}  // namespace
}  // namespace port::win32

using port::win32::thread_object;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* t = new thread_object;
  t->id = port::win32::allocate_thread_id();
  t->start = start;
  t->parameter = parameter;
  t->suspended = (creation_flags & CREATE_SUSPENDED) != 0;
  // Made by the creator rather than the new thread, so a message posted right after CreateThread
  // returns finds a queue, even while the thread is suspended.
  port::win32::create_queue(t->id);
  // Must come before the start: a short routine can reach release in run before CreateThread
  // returns.
  t->refs.fetch_add(1);  // the thread's own reference
  try {
    std::thread(port::win32::run, t).detach();
  } catch (const std::system_error&) {
    // The thread never ran, so run will not clean up; the queue and the object are both undone
    // here.
    port::win32::drop_queue(t->id);
    delete t;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (thread_id) *thread_id = t->id;
  return port::win32::to_handle(t);
}

DWORD ResumeThread(HANDLE thread) {
  auto* t = port::win32::thread_from(thread);
  if (!t) return static_cast<DWORD>(-1);
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    // Suspension is a flag, not a count: the first resume of a suspended thread returns 1, a
    // second one 0.
    previous = t->suspended ? 1 : 0;
    t->suspended = false;
  }
  port::win32::kernel_notify();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  auto* t = port::win32::thread_from(thread);
  if (!t || !exit_code) return FALSE;
  std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
  *exit_code = t->exit_code;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  if (thread == port::win32::current_thread_pseudo) return GetCurrentThreadId();
  auto* t = port::win32::thread_from(thread);
  return t ? t->id : 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  // The accepted values are a range and two outliers: -2 to 2, -15 and 15. A priority of 3 is
  // refused.
  const bool valid = (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
                     priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (thread == port::win32::current_thread_pseudo) {
    if (port::win32::own_object)
      port::win32::own_object->priority = priority;
    else
      port::win32::own_priority = priority;
    return TRUE;
  }
  auto* t = port::win32::thread_from(thread);
  if (!t) return FALSE;
  // Only recorded, for GetThreadPriority to give back; the scheduling of the thread does not
  // change.
  t->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  if (thread == port::win32::current_thread_pseudo)
    return port::win32::own_object ? port::win32::own_object->priority : port::win32::own_priority;
  auto* t = port::win32::thread_from(thread);
  return t ? t->priority : THREAD_PRIORITY_ERROR_RETURN;
}

HANDLE GetCurrentThread() { return port::win32::current_thread_pseudo; }
DWORD GetCurrentThreadId() { return port::win32::current_thread_id(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// INFINITE taken as a plain number of milliseconds would end after about 49 days, so it gets a
// loop that never returns. Zero only gives up the rest of the time slice.
void Sleep(DWORD milliseconds) {
  if (milliseconds == 0)
    std::this_thread::yield();
  else if (milliseconds == INFINITE)
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
