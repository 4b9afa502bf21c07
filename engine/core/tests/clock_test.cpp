/*
 * Pins down the time conversions and the fader built on the same time stamps. A time_stamp counts
 * units of 2^-32 second, so one_second is 2^32 and halves and quarters are exact, which is why
 * many checks compare with EXPECT_EQ. The fader tests pass every time in explicitly and never read
 * the clock, so their results do not depend on how fast they run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/fader.h"

namespace {

using krel::one_second;
using krel::time_stamp;

TEST(clock, seconds_of_a_difference) {
  const time_stamp t0 = 0x1234'5678'9ABC'DEF0LL;
  EXPECT_EQ(krel::elapsed_seconds(t0, t0 + one_second), 1.0);
  EXPECT_EQ(krel::elapsed_seconds(t0, t0 + one_second / 2), 0.5);
  EXPECT_EQ(krel::time_to_seconds(3 * one_second + one_second / 4), 3.25);
  // A "to" earlier than "from" reads as unsigned: a huge positive time.
  EXPECT_GE(krel::elapsed_seconds(t0, t0 - 1), 4294967295.0);
  // -2^32 read as unsigned is 2^64 - 2^32, which divided by 2^32 is exactly 4294967295.
  EXPECT_EQ(krel::time_to_seconds(-one_second), 4294967295.0);
}

TEST(clock, ms_to_time_over_the_whole_range) {
  struct row {
    std::uint32_t ms;
    time_stamp expected;
  };
  const row rows[] = {
      {0, 0},
      {1, 4294967LL},  // 2^32 / 1000 truncated
      {1000, one_second},
      {1500, one_second + one_second / 2},
      // From 2^31 ms on, ms * 2^32 no longer fits in signed 64 bits.
      {0x80000000u, static_cast<time_stamp>((static_cast<unsigned __int128>(0x80000000u) << 32) / 1000)},
      {0xFFFFFFFFu, static_cast<time_stamp>((static_cast<unsigned __int128>(0xFFFFFFFFu) << 32) / 1000)},
  };
  for (const auto& r : rows) EXPECT_EQ(krel::ms_to_time(r.ms), r.expected) << r.ms;
  // In signed 64 bits the product for this input would wrap to -2^32 and give a negative time; the
  // true result, about 1.8e16, fits easily.
  EXPECT_GT(krel::ms_to_time(0xFFFFFFFFu), 0);
  EXPECT_NEAR(krel::time_to_seconds(krel::ms_to_time(0xFFFFFFFFu)), 4294967.295, 1e-6);
}

// The expected value is counter * 2^32 / frequency, cut towards zero: 1/3 gives 1431655765, and
// -1/3 its exact negative rather than one lower. The sign rows cover each combination of negative
// operands, and a zero frequency must give 0 instead of dividing.
TEST(clock, ticks_to_time_signs_and_wide_products) {
  struct row {
    std::int64_t counter, frequency;
    time_stamp expected;
  };
  constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
  const row rows[] = {
      {1000000000LL, 1000000000LL, one_second},
      {3, 2, one_second + one_second / 2},
      {-3, 2, -(one_second + one_second / 2)},
      {3, -2, -(one_second + one_second / 2)},
      {-3, -2, one_second + one_second / 2},
      {1, 3, 1431655765LL},     // truncated
      {-1, 3, -1431655765LL},   // towards zero
      // 128-bit product, divisor above 32 bits.
      {big, big, one_second},
      {big / 2, 0x1'0000'0001LL, static_cast<time_stamp>((static_cast<unsigned __int128>(big / 2) << 32) / 0x1'0000'0001ULL)},
      {7, 0, 0},  // no counter frequency
  };
  for (const auto& r : rows) EXPECT_EQ(krel::ticks_to_time(r.counter, r.frequency), r.expected) << r.counter << "/" << r.frequency;
}

TEST(clock, now_moves_forward) {
  const time_stamp a = krel::hires_now();
  const time_stamp b = krel::hires_now();
  // Two reads may fall on the same tick, so equality is allowed.
  EXPECT_GE(b, a);
  // A generous ceiling for a slow machine that still catches a wrong unit, or a backward step,
  // which would read as a huge unsigned time.
  EXPECT_LT(krel::time_to_seconds(krel::hires_elapsed(a)), 60.0);
}

TEST(fader, fades_in_and_out) {
  krel::fader f(1.0f, 2.0f);
  EXPECT_FALSE(f.fading_out());
  EXPECT_EQ(f.value(), 0.0f);
  EXPECT_EQ(f.start(), 0);
  f.update(one_second / 4);
  EXPECT_EQ(f.value(), 0.25f);
  EXPECT_FALSE(f.in_finished());
  f.update(one_second);
  EXPECT_EQ(f.value(), 1.0f);
  EXPECT_TRUE(f.in_finished());
  EXPECT_FALSE(f.out_finished());

  // After a finished fade the new one starts at the given time.
  f.set_direction(true, 5 * one_second);
  EXPECT_EQ(f.start(), 5 * one_second);
  EXPECT_EQ(f.value(), 1.0f);
  // update takes an absolute time, not a step: 6 s is one second into a two-second fade-out that
  // began at 5 s, hence 0.5.
  f.update(6 * one_second);
  EXPECT_EQ(f.value(), 0.5f);
  f.update(7 * one_second);
  EXPECT_EQ(f.value(), 0.0f);
  EXPECT_TRUE(f.out_finished());
  EXPECT_FALSE(f.in_finished());
}

// With a duration of 0 the elapsed share would be 0 / 0, so the fade must count as finished at
// once. The second half checks that set_direction alone moves the value, with no update in
// between.
TEST(fader, zero_durations_jump) {
  krel::fader in(0.0f, 0.0f);
  in.update(0);
  EXPECT_EQ(in.value(), 1.0f);
  EXPECT_TRUE(in.in_finished());
  in.set_direction(true, one_second);
  EXPECT_EQ(in.value(), 0.0f);
  EXPECT_TRUE(in.out_finished());
}

TEST(fader, turning_round_carries_the_elapsed_time_over) {
  struct row {
    double fraction;
    float expected;
  };
  const row rows[] = {{0.5, 0.5f}, {0.2, 0.8f}, {0.9, 0.1f}};
  for (const auto& r : rows) {
    krel::fader f(1.0f, 1.0f);
    const time_stamp t0 = 100 * one_second;
    f.set_direction(false, t0);  // a fresh fader stands at 0, so the fade-in starts at t0
    const time_stamp mid = t0 + static_cast<time_stamp>(r.fraction * one_second);
    f.update(mid);
    f.set_direction(true, mid);
    // What carries over is the elapsed time, not the value. Turning after 0.2 s of a one-second
    // fade-in leaves the fade-out 0.2 s old, so the value goes from 0.2 to 0.8; only at 0.5 do the
    // two agree.
    EXPECT_NEAR(f.value(), r.expected, 1e-6) << r.fraction;
    // And back again: the elapsed time carries over once more.
    f.set_direction(false, mid);
    EXPECT_NEAR(f.value(), r.fraction, 1e-6) << r.fraction;
  }
}

// One second before the start is a difference of -1 s, which reads as unsigned 4294967295 s. That
// is far beyond the one-second duration, so each fade stands at its end value.
TEST(fader, time_before_start_reads_as_long_ago) {
  krel::fader in(1.0f, 1.0f);
  in.set_direction(false, 10 * one_second);
  in.update(9 * one_second);
  EXPECT_EQ(in.value(), 1.0f);
  krel::fader out(1.0f, 1.0f);
  out.set_direction(true, 10 * one_second);
  out.update(9 * one_second);
  EXPECT_EQ(out.value(), 0.0f);
}

}  // namespace
