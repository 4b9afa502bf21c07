/*
 * Converts performance counter ticks and milliseconds into fixed-point stamps, and stamps into
 * seconds. Both sources of hires_now go through ticks_to_time, so they yield the same unit.
 * Differences are taken in unsigned arithmetic, where wrapping is well defined.
 */
#include "engine/core/clock.h"

#include "port/win32.h"

namespace krel {

namespace {

using u128 = unsigned __int128;

std::uint64_t magnitude(std::int64_t v) {
  // Unsigned negation keeps INT64_MIN exact.
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

}  // namespace

time_stamp ticks_to_time(std::int64_t counter, std::int64_t frequency) {
  if (frequency == 0) return 0;
  const bool negative = (counter < 0) != (frequency < 0);
  // The shifted counter can need 96 bits, hence the 128-bit type. Dividing magnitudes and negating
  // afterwards truncates towards zero: 3 ticks at frequency 2 give 0x180000000, which is 1.5 s,
  // and -3 ticks give its exact negative.
  const u128 quotient = (static_cast<u128>(magnitude(counter)) << 32) / magnitude(frequency);
  auto low = static_cast<std::uint64_t>(quotient);
  if (negative) low = ~low + 1;
  return static_cast<time_stamp>(low);
}

time_stamp ms_to_time(std::uint32_t milliseconds) {
  // Whole seconds and the remainder apart: the product of 2^32 and a 32-bit
  // count does not fit in signed 64 bits.
  const std::uint64_t whole = milliseconds / 1000u;
  // At most 999, so the shift below fits: 1500 ms gives one whole second plus 500 * 2^32 / 1000 =
  // 2^31, half a second.
  const std::uint64_t rest = milliseconds % 1000u;
  return static_cast<time_stamp>((whole << 32) + (rest << 32) / 1000u);
}

time_stamp hires_now() {
  LARGE_INTEGER counter{}, frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0 && QueryPerformanceCounter(&counter))
    return ticks_to_time(counter.QuadPart, frequency.QuadPart);
  return ticks_to_time(static_cast<std::int64_t>(GetTickCount64()), 1000);
}

time_stamp hires_elapsed(time_stamp since) {
  return static_cast<time_stamp>(static_cast<std::uint64_t>(hires_now()) - static_cast<std::uint64_t>(since));
}

double time_to_seconds(time_stamp t) {
  const auto u = static_cast<std::uint64_t>(t);
  return static_cast<double>(static_cast<std::uint32_t>(u >> 32)) +
         static_cast<double>(static_cast<std::uint32_t>(u)) / 4294967296.0;
}

double elapsed_seconds(time_stamp from, time_stamp to) {
  return time_to_seconds(
      static_cast<time_stamp>(static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from)));
}

}  // namespace krel
