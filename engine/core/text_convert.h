#pragma once
// Narrow/wide conversion without a code page: narrowing keeps the low byte of
// each UTF-16 unit, widening zero-extends each byte. Characters up to U+00FF
// survive the round trip; content names are plain ASCII. For real UTF-8 at
// OS boundaries use port/text.h instead.
#include <ostream>
#include <string>
#include <string_view>

namespace krel {

std::string to_narrow(std::wstring_view text);
std::wstring to_wide(std::string_view text);

// Writes the low byte of every unit; returns the stream.
std::ostream& write_wide(std::ostream& out, std::wstring_view text);

}  // namespace krel
