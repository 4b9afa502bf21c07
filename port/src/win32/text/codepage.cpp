/*
 * Converts between byte strings and wide strings for UTF-8, Windows-1252 and Latin-1. Both Win32
 * calls check their arguments, build the whole result in a string and pass it to deliver, which
 * either reports its length or copies it. UTF-8 goes through the shared text helpers, while the
 * single-byte pages are mapped one character at a time. Because the result is built before the
 * buffer is looked at, a size query and the real call run the same conversion and agree on the
 * count.
 */
#include "port/win32/codepage.h"

#include <cstring>
#include <string>
#include <string_view>

#include "port/text.h"
#include "port/win32/errors.h"

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 control
// of the same value, as Windows does.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class page { utf8, cp1252, latin1, unknown };

// The ANSI and thread pages are fixed to Windows-1252, whatever the system locale. Latin-1 is kept
// apart because the two differ in 0x80 to 0x9F.
page page_of(UINT code_page) {
  switch (code_page) {
    case CP_UTF8: return page::utf8;
    case CP_ACP:
    case CP_THREAD_ACP:
    case CP_WINDOWS_1252: return page::cp1252;
    case CP_LATIN1: return page::latin1;
    default: return page::unknown;
  }
}

wchar_t byte_to_wide(page p, unsigned char b) {
  // Only this span needs the table: 0x80 becomes 0x20AC on Windows-1252 but stays 0x0080 on
  // Latin-1.
  if (p == page::cp1252 && b >= 0x80 && b < 0xA0) return static_cast<wchar_t>(cp1252_high[b - 0x80]);
  return static_cast<wchar_t>(b);
}

// The byte for a UTF-16 unit, or -1 when the page lacks it.
int wide_to_byte(page p, std::uint32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  if (p == page::latin1) return u < 0x100 ? static_cast<int>(u) : -1;
  // From 0xA0 to 0xFF Windows-1252 agrees with Unicode; the gap below is left to the table search.
  if (u >= 0xA0 && u < 0x100) return static_cast<int>(u);
  // The position found gives the byte: 0x2122 is entry 25, so 0x80 + 25 = 0x99. U+0080 is not in
  // the table and has no byte.
  for (int i = 0; i < 32; ++i)
    if (cp1252_high[i] == u) return 0x80 + i;
  return -1;
}

// Copies the result into the caller's buffer with the Win32 size rules.
template <class Char>
int deliver(const std::basic_string<Char>& result, Char* out, int out_count) {
  const auto n = static_cast<int>(result.size());
  // A count of zero asks for the size, in characters rather than bytes, and out may then be null.
  if (out_count == 0) return n;
  // A short buffer is left untouched instead of getting a cut-off result.
  if (n > out_count) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // No terminator is added; the output ends in one only if the converted input included it.
  std::memcpy(out, result.data(), result.size() * sizeof(Char));
  return n;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count,
                        LPWSTR wide, int wide_count) {
  const page p = page_of(code_page);
  if (p == page::unknown || multi_byte == nullptr || multi_byte_count == 0 || multi_byte_count < -1 ||
      wide_count < 0 || (wide_count > 0 && wide == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Only UTF-8 looks at the flags; the single-byte pages ignore them.
  if (p == page::utf8 && (flags & ~MB_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminator is converted too, so "abc" counts as 4 and the output is terminated.
  const std::size_t len =
      multi_byte_count == -1 ? std::strlen(multi_byte) + 1 : static_cast<std::size_t>(multi_byte_count);
  const std::string_view in(multi_byte, len);
  std::wstring result;
  result.reserve(len);
  if (p == page::utf8) {
    std::size_t pos = 0;
    bool valid = true;
    while (pos < in.size()) port::append_utf16(result, port::decode_utf8(in, pos, valid));
    // Without the flag, malformed input is no error and what decode_utf8 made of it is delivered.
    if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    // One byte gives one wide character, so the result is exactly len long.
    for (char c : in) result.push_back(byte_to_wide(p, static_cast<unsigned char>(c)));
  }
  return deliver(result, wide, wide_count);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR multi_byte,
                        int multi_byte_count, LPCSTR default_char, LPBOOL used_default_char) {
  const page p = page_of(code_page);
  if (p == page::unknown || wide == nullptr || wide_count == 0 || wide_count < -1 || multi_byte_count < 0 ||
      (multi_byte_count > 0 && multi_byte == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (p == page::utf8) {
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // UTF-8 can express every character, so Win32 allows neither a replacement nor a report of its
    // use.
    if (default_char != nullptr || used_default_char != nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  std::size_t len = 0;
  if (wide_count == -1) {
    while (wide[len] != 0) ++len;
    // Counts the terminator, as in the other direction: L"ab" gives 3.
    ++len;
  } else {
    len = static_cast<std::size_t>(wide_count);
  }
  const std::wstring_view in(wide, len);
  std::string result;
  result.reserve(len);
  if (p == page::utf8) {
    // A separate pass, because the conversion below hands back only a string and no sign of bad
    // input. It refuses surrogates without a partner and, as wchar_t may be 32 bits wide, values
    // above 0x10FFFF.
    if (flags & WC_ERR_INVALID_CHARS) {
      for (std::size_t i = 0; i < in.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(in[i]);
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool paired = high && i + 1 < in.size() && static_cast<std::uint32_t>(in[i + 1]) >= 0xDC00 &&
                            static_cast<std::uint32_t>(in[i + 1]) <= 0xDFFF;
        if ((u >= 0xD800 && u <= 0xDFFF && !paired) || u > 0x10FFFF) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        // Steps over the low half: for 0xD83D 0xDE00 the second unit would otherwise be judged
        // alone and refused.
        if (paired) ++i;
      }
    }
    result = port::utf16_to_utf8(in);
  } else {
    // Only the first byte of default_char is used.
    const char fallback = default_char ? *default_char : '?';
    bool used = false;
    // Units are looked up singly, so a surrogate pair becomes two replacement characters.
    for (wchar_t w : in) {
      const int b = wide_to_byte(p, static_cast<std::uint32_t>(w));
      if (b < 0) {
        used = true;
        result.push_back(fallback);
      } else {
        result.push_back(static_cast<char>(b));
      }
    }
    // Written before delivery, so the caller gets the answer from a size query or a short buffer
    // as well.
    if (used_default_char) *used_default_char = used ? TRUE : FALSE;
  }
  return deliver(result, multi_byte, multi_byte_count);
}
