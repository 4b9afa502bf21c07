#pragma once
// The two ways the program raises a fatal error: the wide message is
// narrowed (low byte of each unit) into the exception's text.
#include <string_view>

namespace krel {

[[noreturn]] void throw_runtime_error(std::wstring_view message);
[[noreturn]] void throw_logic_error(std::wstring_view message);

}  // namespace krel
