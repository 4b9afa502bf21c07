/*
 * Checks text conversion at two levels: the port's own UTF-8 and UTF-16 functions on whole
 * strings, and the Win32 calls MultiByteToWideChar and WideCharToMultiByte on caller buffers. Wide
 * strings hold UTF-16 code units, so a code point above U+FFFF is expected as a surrogate pair.
 * The string tests loop over tables of cases; the Win32 tests also check returned counts and read
 * the last error right after the call that fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "port/text.h"
#include "port/win32.h"

namespace {

// The well-formed table is checked in both directions. The ill-formed one goes only to UTF-16,
// since replacement loses the bytes it started from.
struct utf8_case {
  const char* name;
  std::string utf8;
  std::wstring utf16;
};

TEST(text_utf, well_formed_round_trip) {
  // The pair for U+1F600: subtract 0x10000 to get 0xF600, then the upper ten bits 0x3D give D83D
  // and the lower ten bits 0x200 give DE00.
  const utf8_case cases[] = {
      {"empty", "", L""},
      {"ascii", "abc/def.sp", L"abc/def.sp"},
      {"latin", "\xC3\xA9", std::wstring{wchar_t(0xE9)}},
      {"cyrillic", "\xD0\x96", std::wstring{wchar_t(0x416)}},
      {"euro", "\xE2\x82\xAC", std::wstring{wchar_t(0x20AC)}},
      {"bmp_end", "\xEF\xBF\xBF", std::wstring{wchar_t(0xFFFF)}},
      {"emoji_pair", "\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {"max", "\xF4\x8F\xBF\xBF", std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}},
      {"embedded_nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(port::utf8_to_utf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(port::utf16_to_utf8(c.utf16), c.utf8) << c.name;
  }
}

TEST(text_utf, ill_formed_utf8_becomes_replacement_characters) {
  const std::wstring fffd(1, wchar_t(0xFFFD));
  // A valid but unfinished prefix is replaced as one unit, so E2 82 gives one U+FFFD. E0 80 AF
  // gives three, because 80 may not follow E0 and neither byte after it can start a sequence.
  const utf8_case cases[] = {
      {"stray_continuation", "a\x80" "b", L"a" + fffd + L"b"},
      {"overlong_slash", "\xC0\xAF", fffd + fffd},
      {"overlong_three", "\xE0\x80\xAF", fffd + fffd + fffd},
      {"utf8_surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above_max", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"f5_lead", "\xF5\x80", fffd + fffd},
      {"truncated_at_end", "x\xE2\x82", L"x" + fffd},
      {"truncated_then_ascii", "\xE2\x82z", fffd + L"z"},
      {"lead_then_lead", "\xC3\xC3\xA9", fffd + std::wstring{wchar_t(0xE9)}},
      {"ff_byte", "\xFF", fffd},
  };
  for (const auto& c : cases) EXPECT_EQ(port::utf8_to_utf16(c.utf8), c.utf16) << c.name;
}

TEST(text_utf, lone_surrogates_and_wide_code_points) {
  EXPECT_EQ(port::utf16_to_utf8(std::wstring{wchar_t(0xD800)}), "\xEF\xBF\xBD");
  EXPECT_EQ(port::utf16_to_utf8(std::wstring{wchar_t(0xDC00), L'a'}), "\xEF\xBF\xBD" "a");
  // The unit after an unpaired high surrogate is kept, not swallowed with it.
  EXPECT_EQ(port::utf16_to_utf8(std::wstring{wchar_t(0xD83D), L'a'}), "\xEF\xBF\xBD" "a");
  // A whole code point in one wchar_t (a wide literal) still converts.
  EXPECT_EQ(port::utf16_to_utf8(std::wstring{wchar_t(0x1F600)}), "\xF0\x9F\x98\x80");
  // One past the last code point, U+10FFFF.
  EXPECT_EQ(port::utf16_to_utf8(std::wstring{wchar_t(0x110000)}), "\xEF\xBF\xBD");
}

TEST(codepage, utf8_sizes_terminator_and_errors) {
  wchar_t buf[8] = {};
  // Size query, then a conversion that counts the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9", -1, buf, 8), 3);
  EXPECT_EQ(buf[0], L'h');
  EXPECT_EQ(buf[1], wchar_t(0xE9));
  EXPECT_EQ(buf[2], 0);
  // Explicit length: no terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, buf, 8), 2);
  EXPECT_EQ(buf[0], wchar_t(0xD83D));

  // Cleared first, so the code read below can't be left over from an earlier call.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // A source length of zero is an error, not an empty conversion.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

  // Without flags invalid bytes are replaced, with MB_ERR_INVALID_CHARS they fail.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, buf, 8), 2);
  EXPECT_EQ(buf[1], wchar_t(0xFFFD));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(codepage, ansi_is_windows_1252) {
  wchar_t buf[4] = {};
  // 0x81 has no character in Windows-1252 and passes through as U+0081.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\xE9\x9F\x81", 4, buf, 4), 4);
  EXPECT_EQ(buf[0], wchar_t(0x20AC));
  EXPECT_EQ(buf[1], wchar_t(0xE9));
  EXPECT_EQ(buf[2], wchar_t(0x178));
  EXPECT_EQ(buf[3], wchar_t(0x81));

  char out[8] = {};
  // Starts TRUE, so the check below shows that the call really writes FALSE.
  BOOL used = TRUE;
  const wchar_t in[] = {0x20AC, 0xE9, L'a', 0};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, in, -1, out, 8, nullptr, &used), 4);
  EXPECT_STREQ(out, "\x80\xE9" "a");
  EXPECT_FALSE(used);

  const wchar_t cyr[] = {0x416, L'x'};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, cyr, 2, out, 8, nullptr, &used), 2);
  EXPECT_EQ(out[0], '?');
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(CP_LATIN1, 0, in, 1, out, 8, "#", &used), 1);
  EXPECT_EQ(out[0], '#');
}

TEST(codepage, utf16_to_utf8_rules) {
  char out[16] = {};
  const wchar_t pair[] = {0xD83D, 0xDE00, 0};
  // Four bytes for the pair plus the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, -1, out, 16, nullptr, nullptr), 5);
  EXPECT_STREQ(out, "\xF0\x9F\x98\x80");

  const wchar_t lone[] = {0xDC00};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 1, out, 16, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 1, out, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  BOOL used = FALSE;
  // With UTF-8 a pointer for the default-character flag is refused, even for convertible text.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, 2, out, 16, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The pair needs four bytes, so nothing fits in three.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, 2, out, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
