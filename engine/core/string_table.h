#pragma once
// The localised texts of the program, keyed by short names, loaded from
// config/lang.sp at start-up. A formatted lookup treats the text as a
// printf-style format with the original runtime's rules (%s is wide text),
// but checks every conversion against the caller's arguments: a text that
// asks for something the caller did not pass is refused, never undefined.
#include <cstddef>
#include <span>
#include <string>

#include "engine/core/props/props_value.h"
#include "port/wformat.h"

namespace krel {

// Longest formatted text; a longer one is cut to this length.
constexpr std::size_t string_table_format_limit = 2048;

// False when the file is absent. A file that does not parse, a value that
// is not a text, and a key given twice raise std::runtime_error; the table
// then keeps what it held before.
bool load_language(const std::wstring& path);

// Adds every entry of the composite; each value must be a text.
void string_table_load(const props::props_composite& composite);
// A key already present raises "string_table: '<key>' already exists: <text>".
void string_table_add(const std::wstring& key, const std::wstring& text);
void string_table_clear();

// The text; "missing" for a key the table lacks, "" for an empty key. Valid
// until the table is emptied.
const std::wstring& string_table_get(const std::wstring& key);

// Formats the key's text into buffer (capacity includes the terminator).
// Returns the length written (a text that does not fit is cut), or -1 when
// the text's conversions do not match the arguments; the buffer then holds
// the unformatted text, and the refusal is logged on "error".
int string_table_vformat(wchar_t* buffer, std::size_t capacity, const std::wstring& key,
                         std::span<const port::format_arg> args);

std::wstring string_table_format_args(const std::wstring& key, std::span<const port::format_arg> args);

// string_table_format(L"score_line", name, points): integers for %d, doubles
// for %f, wide strings (or wchar_t*) for %s.
template <class... Args>
std::wstring string_table_format(const std::wstring& key, const Args&... args) {
  const port::format_arg list[] = {port::make_format_arg(args)..., port::format_arg()};
  return string_table_format_args(key, std::span<const port::format_arg>(list, sizeof...(Args)));
}

}  // namespace krel
