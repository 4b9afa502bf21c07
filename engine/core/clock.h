#pragma once
// Time stamps: signed 64-bit seconds in fixed point with 32 fractional bits
// (whole seconds in the high word). Stamps are only compared and subtracted.
#include <cstdint>

namespace krel {

using time_stamp = std::int64_t;

constexpr time_stamp one_second = time_stamp{1} << 32;

// The high-resolution counter as a stamp. A system reporting no counter
// frequency falls back to the millisecond tick count.
time_stamp hires_now();
time_stamp hires_elapsed(time_stamp since);

time_stamp ms_to_time(std::uint32_t milliseconds);

// counter * 2^32 / frequency without overflow, truncated towards zero; the
// low 64 bits of the quotient. A frequency of 0 gives 0.
time_stamp ticks_to_time(std::int64_t counter, std::int64_t frequency);

// Reads the whole stamp as unsigned: a negative difference is a very large
// number of seconds, never a negative one.
double time_to_seconds(time_stamp t);
double elapsed_seconds(time_stamp from, time_stamp to);

}  // namespace krel
