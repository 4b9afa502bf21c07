#pragma once
// UTF-16 <-> UTF-8 at the OS boundaries (file names, SDL text, console,
// PhysFS). Wide strings hold one UTF-16 code unit per wchar_t; surrogate
// pairs are joined on the way out and split on the way in. Ill-formed input
// never fails: each broken piece becomes U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>

namespace port {

constexpr char32_t replacement_character = 0xFFFD;

// A lone surrogate or a unit above U+10FFFF becomes U+FFFD. A unit in
// U+10000..U+10FFFF (a wide literal holding a whole code point) is taken as
// that code point, so such literals still convert.
std::string utf16_to_utf8(std::wstring_view text);

// Each maximal ill-formed subsequence (overlong forms, surrogates encoded in
// UTF-8, values above U+10FFFF, truncated sequences, stray continuation
// bytes) becomes one U+FFFD.
std::wstring utf8_to_utf16(std::string_view text);

// One step of the UTF-8 decoder: decodes the code point at text[pos] and
// advances pos past it (or past the ill-formed piece, giving U+FFFD).
// pos must be below text.size(). valid is cleared on ill-formed input.
char32_t decode_utf8(std::string_view text, std::size_t& pos, bool& valid);

// Appends code point cp as UTF-16 units (a surrogate pair above U+FFFF).
void append_utf16(std::wstring& out, char32_t cp);

// Appends code point cp as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace port
