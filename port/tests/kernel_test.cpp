/*
 * Exercises Win32 events, waits, threads, message queues, critical sections and mutexes with real
 * threads. Many checks use a timeout of zero to probe a state without blocking, but a successful
 * probe also takes an auto-reset event or a mutex, so the order of the probes is part of the test.
 * Data passed to a thread lives on the test's stack, so the thread's handle is waited on before
 * the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "port/win32.h"

namespace {

// Four unnamed events that start unset; FALSE makes them auto-reset. The destructor closes the
// handles, so an instance must not be copied, or they would be closed twice.
struct events {
  HANDLE h[4];
  explicit events(BOOL manual) {
    for (auto& e : h) e = CreateEventW(nullptr, manual, FALSE, nullptr);
  }
  ~events() {
    for (auto& e : h) CloseHandle(e);
  }
};

TEST(kernel_events, auto_reset_releases_one_wait_then_resets) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(kernel_events, manual_reset_stays_signalled_until_reset) {
  // The arguments are manual reset and initial state: this event is signalled from creation.
  HANDLE e = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(kernel_waits, wait_any_returns_lowest_signalled_index_and_takes_only_it) {
  events ev(FALSE);
  // Index 3 is set first, so getting 1 below shows that the position in the array decides, not the
  // order of setting.
  SetEvent(ev.h[3]);
  SetEvent(ev.h[1]);
  EXPECT_EQ(WaitForMultipleObjects(4, ev.h, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(4, ev.h, FALSE, 0), WAIT_OBJECT_0 + 3);
  EXPECT_EQ(WaitForMultipleObjects(4, ev.h, FALSE, 0), WAIT_TIMEOUT);
}

TEST(kernel_waits, wait_all_needs_every_object_and_takes_none_before) {
  events ev(FALSE);
  SetEvent(ev.h[0]);
  SetEvent(ev.h[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, ev.h, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(ev.h[0], 0), WAIT_OBJECT_0);  // still set: the failed wait took nothing
  // The probe above consumed event 0, so it is set again. Event 1 is still set from the start, and
  // with event 2 all three are ready.
  SetEvent(ev.h[0]);
  SetEvent(ev.h[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, ev.h, TRUE, 0), WAIT_OBJECT_0);
  // The successful wait reset all three events together.
  EXPECT_EQ(WaitForMultipleObjects(3, ev.h, FALSE, 0), WAIT_TIMEOUT);
}

TEST(kernel_waits, timeout_waits_about_as_long_as_asked) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 40), WAIT_TIMEOUT);
  // Only the lower bound is checked, as a busy machine may wake the thread much later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
  CloseHandle(e);
}

TEST(kernel_waits, bad_handles_fail_the_wait) {
  HANDLE e = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  // The signalled event comes first, yet the null handle beside it must fail the whole wait
  // instead of index 0 being returned.
  HANDLE both[2] = {e, nullptr};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_FAILED);  // a pseudo-handle is no object
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);  // untouched by the failed waits
  CloseHandle(e);
}

// The delay gives the creator time to block on the event first. The return value becomes the
// thread's exit code.
DWORD WINAPI set_after_delay(LPVOID p) {
  Sleep(20);
  SetEvent(static_cast<HANDLE>(p));
  return 7;
}

TEST(kernel_threads, thread_wakes_a_waiter_and_its_handle_signals_on_exit) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, set_after_delay, e, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetThreadId(t), id);
  EXPECT_EQ(WaitForSingleObject(e, 5000), WAIT_OBJECT_0);
  // The event is set before the thread returns, so the exit code is final only after this second
  // wait.
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_HIGHEST);
  // Win32 has no level 5: it lies between THREAD_PRIORITY_HIGHEST (2) and
  // THREAD_PRIORITY_TIME_CRITICAL (15).
  EXPECT_FALSE(SetThreadPriority(t, 5));
  CloseHandle(t);
  CloseHandle(e);
}

DWORD WINAPI report_started(LPVOID p) {
  static_cast<std::atomic<bool>*>(p)->store(true);
  return 0;
}

TEST(kernel_threads, suspended_thread_waits_for_resume) {
  std::atomic<bool> started{false};
  HANDLE t = CreateThread(nullptr, 0, report_started, &started, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(started.load());
  // The result is the suspend count before the call, so 1 means the thread now runs.
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(started.load());
  CloseHandle(t);
}

// The streaming-sound thread's loop: an event or WM_QUIT through its queue.
struct queue_worker {
  HANDLE tick;
  // Atomic because the worker writes while the test thread polls.
  std::atomic<int> ticks{0};
  std::atomic<bool> got_quit{false};
};

DWORD WINAPI queue_thread(LPVOID p) {
  auto* w = static_cast<queue_worker*>(p);
  for (;;) {
    // With one handle, WAIT_OBJECT_0 is the event and WAIT_OBJECT_0 + 1, the handle count, means
    // queue input.
    DWORD r = MsgWaitForMultipleObjects(1, &w->tick, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) {
      ++w->ticks;
    } else if (r == WAIT_OBJECT_0 + 1) {
      MSG m;
      // Empties the queue before waiting again: on Win32 messages already seen by a peek do not
      // count as new input and would not wake the next wait.
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          w->got_quit = true;
          return 0;
        }
      }
    }
  }
}

TEST(kernel_threads, message_wait_sees_events_and_a_posted_quit) {
  queue_worker w;
  w.tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, queue_thread, &w, 0, &id);
  // The queue exists from creation: posting at once must not fail.
  SetEvent(w.tick);
  // Polls for at most 200 * 5 ms, about a second, and stops as soon as the tick is counted.
  for (int i = 0; i < 200 && w.ticks.load() == 0; ++i) Sleep(5);
  EXPECT_EQ(w.ticks.load(), 1);
  EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 0, 0));
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(w.got_quit.load());
  EXPECT_FALSE(PostThreadMessageW(id, WM_QUIT, 0, 0));  // the thread and its queue are gone
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  CloseHandle(t);
  CloseHandle(w.tick);
}

TEST(kernel_queues, posted_messages_come_back_in_order_filtered_and_quit_last) {
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes this thread's queue, as on Win32
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 1, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 2, 0);
  PostQuitMessage(3);
  // The filter reaches past the first message, and PM_NOREMOVE leaves both queued, so the
  // unfiltered reads below still start with WM_USER + 1.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // GetMessageW returns FALSE for WM_QUIT, which is held back until the posted messages are gone.
  // The exit code 3 arrives in wParam.
  EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

// The value is a plain long on purpose: only the critical section keeps the increments apart.
struct counter {
  CRITICAL_SECTION cs;
  long value = 0;
};

DWORD WINAPI add_many(LPVOID p) {
  auto* c = static_cast<counter*>(p);
  for (int i = 0; i < 20000; ++i) {
    EnterCriticalSection(&c->cs);
    EnterCriticalSection(&c->cs);  // recursive, as on Win32
    ++c->value;
    // The inner leave only lowers the recursion count; other threads can enter after the second
    // one.
    LeaveCriticalSection(&c->cs);
    LeaveCriticalSection(&c->cs);
  }
  return 0;
}

TEST(kernel_critical_section, is_recursive_and_excludes_other_threads) {
  counter c;
  InitializeCriticalSection(&c.cs);
  HANDLE t[3];
  for (auto& h : t) h = CreateThread(nullptr, 0, add_many, &c, 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, t, TRUE, 10000), WAIT_OBJECT_0);
  // 3 threads * 20000 rounds; a lost increment would give less. The plain read is fine because the
  // wait above saw all three threads end.
  EXPECT_EQ(c.value, 60000);
  for (auto& h : t) CloseHandle(h);
  DeleteCriticalSection(&c.cs);
}

TEST(kernel_mutex, unnamed_mutex_is_owned_recursively_by_one_thread) {
  // TRUE makes this thread the owner at once, and the wait below raises the count to 2. Two
  // releases therefore succeed and the third fails.
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  std::atomic<DWORD> other{0};
  // Needs a second thread, since a wait by the owner would succeed again. The join makes the
  // result ready for the next line.
  std::thread([&] { other = WaitForSingleObject(m, 0); }).join();
  EXPECT_EQ(other.load(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  std::thread([&] { other = WaitForSingleObject(m, 0); }).join();
  EXPECT_EQ(other.load(), WAIT_OBJECT_0);
  CloseHandle(m);
}

}  // namespace
