/*
 * Converts text between UTF-8 and wide strings one code point at a time. utf8_to_utf16 steps a
 * shared position through the bytes with decode_utf8 and passes each result to append_utf16.
 * utf16_to_utf8 joins surrogate pairs itself and writes through append_utf8. Malformed input does
 * not stop a conversion: it becomes replacement characters.
 */
#include "port/text.h"

namespace port {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// The caller must ensure pos < text.size(). Each call moves pos forward by at least one byte, so a
// loop over bad input still ends. valid is only ever cleared, so one flag can cover a whole
// string.
char32_t decode_utf8(std::string_view text, std::size_t& pos, bool& valid) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  // Length and the allowed range of the second byte (which rules out
  // overlong forms, UTF-8 surrogates and values above U+10FFFF).
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++pos;
    valid = false;
    return replacement_character;
  }
  std::size_t i = pos + 1;
  for (std::size_t k = 1; k < len; ++k, ++i) {
    if (i >= text.size()) {
      pos = i;
      valid = false;
      return replacement_character;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    const bool ok = k == 1 ? (b >= lo && b <= hi) : is_continuation(b);
    if (!ok) {
      // The maximal subpart ends before the offending byte, which starts anew.
      pos = i;
      valid = false;
      return replacement_character;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = i;
  return cp;
}

void append_utf16(std::wstring& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<wchar_t>(cp));
  } else {
    // The remaining 20 bits are split in two: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string utf16_to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<std::uint32_t>(text[i]);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
      const auto v = static_cast<std::uint32_t>(text[i + 1]);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    // This catches surrogates without a partner and, where wchar_t is 32 bits wide, values beyond
    // Unicode. Wide units from 0x10000 to 0x10FFFF pass as they are.
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
      append_utf8(out, replacement_character);
    else
      append_utf8(out, u);
  }
  return out;
}

std::wstring utf8_to_utf16(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // decode_utf8 needs the flag, but it is not reported to the caller here.
  bool valid = true;
  while (pos < text.size()) append_utf16(out, decode_utf8(text, pos, valid));
  return out;
}

}  // namespace port
