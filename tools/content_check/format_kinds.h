#pragma once
// What a printf-style text asks of its arguments, so that a text of lang.sp
// can be held against what the code passes with it.
#include <string>
#include <string_view>

namespace krel::content {

// One letter per argument, in order: 'i' an integer (d i u o x X c and every
// '*' width or precision), 'f' a double (f F e E g G a A), 's' a text (s S).
struct format_kinds {
  std::string kinds;
  std::string error;  // a conversion no caller can match (%n, an unknown one, a lone % at the end)
};
format_kinds read_format_kinds(std::wstring_view text);

}  // namespace krel::content
