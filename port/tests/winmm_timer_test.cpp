/*
 * Checks timers that set an event or call a function, with the weight on timeKillEvent: once it
 * returns, the timer must not signal or call again. Waits for an expected signal allow 2000 ms for
 * slow machines, while waits for silence last several periods.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "port/mmsystem.h"
#include "port/win32.h"

namespace {

// With TIME_CALLBACK_EVENT_SET, timeSetEvent takes an event handle in its callback parameter,
// hence the cast.
LPTIMECALLBACK as_callback(HANDLE event) { return reinterpret_cast<LPTIMECALLBACK>(event); }

TEST(winmm_timer, periodic_event_timer_fires_repeatedly_and_never_after_kill) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  UINT id = timeSetEvent(10, 5, as_callback(event), 0, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_OBJECT_0);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // A tick between the last wait and the kill may have left the event set; clearing it makes the
  // next wait see later signals alone.
  ResetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  CloseHandle(event);
}

TEST(winmm_timer, kill_right_after_set_leaves_no_late_signal) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  for (int i = 0; i < 200; ++i) {
    UINT id = timeSetEvent(1, 0, as_callback(event), 0, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
    ASSERT_NE(id, 0u);
    // Odd rounds sleep just under the 1 ms period, so the kill falls close to the first tick.
    if (i % 2) std::this_thread::sleep_for(std::chrono::microseconds(900));
    ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    ResetEvent(event);
  }
  EXPECT_EQ(WaitForSingleObject(event, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(event);
}

TEST(winmm_timer, event_closed_before_kill_stays_valid_for_the_timer) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  UINT id = timeSetEvent(2, 1, as_callback(event), 0, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  CloseHandle(event);
  // Leaves time for about ten periods after the caller's handle is closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

std::atomic<int> calls{0};
std::atomic<bool> inside{false};
void CALLBACK slow_callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  inside = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Counted before inside is cleared, so whoever then sees inside false also sees the full count.
  calls += static_cast<int>(user);
  inside = false;
}

TEST(winmm_timer, kill_waits_for_a_running_callback) {
  calls = 0;
  UINT id = timeSetEvent(5, 1, slow_callback, 1, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(inside);
  int after = calls;
  EXPECT_GE(after, 1);
  // 80 ms outlasts a 5 ms period plus a 50 ms callback, so a further call would have been counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(calls, after);
}

TEST(winmm_timer, one_shot_fires_once) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  UINT id = timeSetEvent(5, 1, as_callback(event), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(event);
}

TEST(winmm_timer, bad_arguments_are_refused) {
  EXPECT_EQ(timeSetEvent(0, 0, slow_callback, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(0xFFFFFFF0u), MMSYSERR_INVALPARAM);
}

}  // namespace
