/*
 * Checks the port's clock calls: the performance counter's rate, order and null handling, and the
 * system time against the C library's UTC calendar.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "port/win32.h"

namespace {

TEST(time, performance_counter_is_monotonic_nanoseconds) {
  LARGE_INTEGER f{}, a{}, b{};
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000000LL);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  // Equal readings pass too, as the clock need not advance between calls.
  EXPECT_GE(b.QuadPart, a.QuadPart);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(time, system_time_is_utc_calendar) {
  const std::time_t before = std::time(nullptr);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  std::tm tm{};
  ::gmtime_r(&before, &tm);
  EXPECT_EQ(st.wYear, tm.tm_year + 1900);
  EXPECT_GE(st.wMonth, 1);
  EXPECT_LE(st.wMonth, 12);
  // tm_mon counts from 0, wMonth from 1.
  EXPECT_EQ(st.wMonth, tm.tm_mon + 1);
  EXPECT_LT(st.wMilliseconds, 1000);
  EXPECT_LT(st.wDayOfWeek, 7);
  SYSTEMTIME lt{};
  GetLocalTime(&lt);
  EXPECT_GE(lt.wYear, 2000);
}

}  // namespace
