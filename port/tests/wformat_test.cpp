// The wide formatter: the original runtime's conversions and sizes, its
// truncation rules, and the typed form that refuses mismatched arguments.
#include <gtest/gtest.h>

#include <string>

#include "port/wformat.h"

namespace {

// Formats into a fixed buffer and turns a negative return into the text "<-1>", so failures
// compare like any other output. The string is built from the returned length, because _vsnwprintf
// writes no terminator when the text fills the count exactly.
std::wstring vformat(const wchar_t* format, ...) {
  wchar_t buffer[512];
  va_list args;
  va_start(args, format);
  const int n = _vsnwprintf(buffer, 512, format, args);
  va_end(args);
  return n < 0 ? L"<-1>" : std::wstring(buffer, static_cast<std::size_t>(n));
}

TEST(wformat, conversions_as_the_original_runtime_writes_them) {
  const wchar_t* wide = L"w\u00e9";
  const char* narrow = "n";
  // In a wide format %s takes wide text, while %S and %hs take narrow text.
  EXPECT_EQ(vformat(L"[%s|%ls|%ws|%S|%hs]", wide, wide, wide, narrow, narrow), L"[w\u00e9|w\u00e9|w\u00e9|n|n]");
  EXPECT_EQ(vformat(L"[%c|%lc|%C|%hc]", L'\u0416', L'x', 'y', 'z'), L"[\u0416|x|y|z]");
  EXPECT_EQ(vformat(L"%d %i %u %x %X %o", -5, 7, 4294967295u, 255, 255, 8), L"-5 7 4294967295 ff FF 10");
  EXPECT_EQ(vformat(L"%ld %lu %lx", -1, 4000000000u, 0xABCDu), L"-1 4000000000 abcd");
  EXPECT_EQ(vformat(L"%lld %I64d %I64u %I32d %Id", -9000000000ll, 9000000000ll, 18446744073709551615ull, -3,
                    static_cast<long long>(-4)),
            L"-9000000000 9000000000 18446744073709551615 -3 -4");
  // Values are cut to the size the prefix names: 70000 - 65536 = 4464 for 16 bits, 300 - 256 = 44
  // for 8 bits.
  EXPECT_EQ(vformat(L"%hd %hu %hhd", 70000, 70000, 300), L"4464 4464 44");
  // Precision is a minimum number of digits, so -7 with %8.3d becomes -007 padded to eight. Left
  // alignment cancels the zero flag, and a zero with precision 0 prints nothing.
  EXPECT_EQ(vformat(L"%5d|%-5d|%05d|%+d|% d|%.3d|%8.3d|%-08d|%.0d", 42, 42, 42, 42, 42, 7, -7, 3, 0),
            L"   42|42   |00042|+42| 42|007|    -007|3       |");
  EXPECT_EQ(vformat(L"%#x %#X %#o %#x", 255, 255, 8, 0), L"0xff 0XFF 010 0");
  // Each star takes an int from the arguments before the value itself; a negative width, as in the
  // next check, means left alignment.
  EXPECT_EQ(vformat(L"%*d|%-*d|%.*d", 4, 1, 3, 2, 2, 3), L"   1|2  |03");
  EXPECT_EQ(vformat(L"%*d", -4, 1), L"1   ");
  EXPECT_EQ(vformat(L"%f %.2f %e %g %G %10.3f %-8.1f|", 1.5, 2.345, 12345.678, 0.0001, 1e20, 3.14159, 2.0),
            L"1.500000 2.35 1.234568e+04 0.0001 1E+20      3.142 2.0     |");
  // The zero flag pads strings as well, not just numbers.
  EXPECT_EQ(vformat(L"%.3s|%5s|%-5s|%05s", L"abcdef", L"ab", L"ab", L"ab"), L"abc|   ab|ab   |000ab");
  EXPECT_EQ(vformat(L"%s %S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
            L"(null) (null)");
  EXPECT_EQ(vformat(L"100%% %p", reinterpret_cast<void*>(0x12FF7C)), L"100% 000000000012FF7C");
  EXPECT_EQ(vformat(L"%zu", static_cast<std::size_t>(12)), L"12");
}

TEST(wformat, invalid_formats_and_count_output_are_refused) {
  int count = 0;
  EXPECT_EQ(vformat(L"abc%n", &count), L"<-1>");
  // Still zero: the format is refused without writing through the pointer.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vformat(L"%y", 1), L"<-1>");
  EXPECT_EQ(vformat(L"cut %"), L"<-1>");
  EXPECT_EQ(vformat(L"cut %5l"), L"<-1>");
}

TEST(wformat, snwprintf_truncation_rules) {
  // One unit more than the count of 5 passed below. With the '#' fill, b[5] shows whether a call
  // writes past its count.
  wchar_t b[6];
  std::fill(std::begin(b), std::end(b), L'#');
  // Fits with room for the terminator.
  EXPECT_EQ(_snwprintf(b, 5, L"%d", 1234), 4);
  EXPECT_EQ(std::wstring(b), L"1234");
  // Exactly the count: no terminator, the length is returned.
  std::fill(std::begin(b), std::end(b), L'#');
  EXPECT_EQ(_snwprintf(b, 5, L"%s", L"abcde"), 5);
  EXPECT_EQ(std::wstring(b, 6), L"abcde#");
  // Longer: cut at count, no terminator, -1.
  std::fill(std::begin(b), std::end(b), L'#');
  EXPECT_EQ(_snwprintf(b, 5, L"%s", L"abcdefgh"), -1);
  EXPECT_EQ(std::wstring(b, 6), L"abcde#");
  // Only counts, with no buffer: "ab-123" is six units.
  EXPECT_EQ(_scwprintf(L"%s-%d", L"ab", 123), 6);
  EXPECT_EQ(_scwprintf(L"%n", nullptr), -1);
}

TEST(wformat, typed_arguments_must_match_their_conversions) {
  using port::format_status;
  struct row {
    const wchar_t* format;
    format_status status;
  };
  const std::wstring name = L"Ann";
  // Each row gets the same two arguments, a wide string and the int 12. "%*s" fails because the
  // star needs an int and meets the string first.
  const row rows[] = {
      {L"%s has %d points", format_status::ok},
      {L"%d has %s points", format_status::type_mismatch},
      {L"%s has %f points", format_status::type_mismatch},
      {L"%S has %d points", format_status::type_mismatch},
      {L"%s has %d points in %d", format_status::missing_argument},
      {L"%s%n", format_status::count_refused},
      {L"%s %q", format_status::bad_format},
      {L"%*s", format_status::type_mismatch},
      {L"just text", format_status::ok},  // extra arguments are ignored
      {L"%p %x", format_status::type_mismatch},
  };
  for (const row& r : rows) {
    format_status status = format_status::ok;
    const std::wstring text = port::format_wide_string_of(r.format, &status, name, 12);
    EXPECT_EQ(status, r.status) << r.format;
    if (r.status != format_status::ok) {
      // No partial text is returned, even where the first conversion had already matched, as in
      // the missing argument row.
      EXPECT_EQ(text, L"") << r.format;
    }
  }
  format_status status;
  // 99.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 99.2.
  EXPECT_EQ(port::format_wide_string_of(L"%s has %d points, %.1f%%", &status, name, 12, 99.25),
            L"Ann has 12 points, 99.2%");
  // The view isn't terminated after its four units, so its length has to bound the output.
  EXPECT_EQ(port::format_wide_string_of(L"%s|%S|%c|%u|%s", &status, L"lit", std::string("nar"), L'z', 7u,
                                        std::wstring_view(L"view-cut", 4)),
            L"lit|nar|z|7|view");
  EXPECT_EQ(status, format_status::ok);
}

TEST(wformat, typed_output_is_cut_to_the_buffer_and_terminated) {
  const port::format_arg args[] = {port::make_format_arg(L"abcdefgh")};
  wchar_t b[5];
  const port::format_result r = port::format_wide(b, 5, L"%s", args);
  EXPECT_EQ(r.status, port::format_status::truncated);
  // Five units hold four characters and the terminator; length counts what was stored, needed what
  // the full text would take.
  EXPECT_EQ(r.length, 4u);
  EXPECT_EQ(r.needed, 8u);
  EXPECT_EQ(std::wstring(b), L"abcd");
  // A huge width is counted, not written out.
  const port::format_arg one[] = {port::make_format_arg(1)};
  const port::format_result wide = port::format_wide(b, 5, L"%2000000000d", one);
  EXPECT_EQ(wide.needed, 2000000000u);
  // Only the start of the padding is stored; the digit lies far beyond the buffer.
  EXPECT_EQ(std::wstring(b), L"    ");
}

}  // namespace
