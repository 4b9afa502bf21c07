/*
 * Supplies the Win32 clocks from POSIX ones. The performance counter and both tick counts derive
 * from monotonic_ns, so setting the wall clock does not make them jump. The two calendar functions
 * read CLOCK_REALTIME and split it into SYSTEMTIME fields, UTC by arithmetic in fill_utc and local
 * time through localtime_r and fill.
 */
#include <ctime>

#include "port/win32/errors.h"
#include "port/win32/time.h"

namespace {

std::int64_t monotonic_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The civil date from days since 1970-01-01 (proleptic Gregorian), by
// arithmetic alone: gmtime_r takes a lock, and this runs in crash handlers.
void fill_utc(LPSYSTEMTIME out, const timespec& ts) {
  const long long seconds = ts.tv_sec;
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // C++ division truncates toward zero, so times before 1970 need a step back: -1 second becomes
  // day -1 with 86399 seconds left.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts days from 1 March of year 0, which puts the leap day at the end of each counted year.
  // Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  out->wYear = static_cast<WORD>(year);
  out->wMonth = static_cast<WORD>(month);
  out->wDay = static_cast<WORD>(day);
  // Adding 11 keeps the value positive for negative days: day 0 gives 4, day -1 gives 3.
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->wHour = static_cast<WORD>(rest / 3600);
  out->wMinute = static_cast<WORD>(rest / 60 % 60);
  out->wSecond = static_cast<WORD>(rest % 60);
  out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

void fill(LPSYSTEMTIME out, const std::tm& tm, long nanoseconds) {
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // no leap second in SYSTEMTIME
  out->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  count->QuadPart = monotonic_ns();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The counter is in nanoseconds, so this must stay at one billion per second.
  frequency->QuadPart = 1000000000LL;
  return TRUE;
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(monotonic_ns() / 1000000); }

// Keeps the low 32 bits, so the value wraps to zero after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFu); }

void GetSystemTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  fill_utc(time, ts);
}

// The time zone rules require localtime_r, so this is not the pure arithmetic that GetSystemTime
// uses.
void GetLocalTime(LPSYSTEMTIME time) {
  if (time == nullptr) return;
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  fill(time, tm, ts.tv_nsec);
}
