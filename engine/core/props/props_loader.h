#pragma once
// Loading property-language files.
#include <memory>
#include <string>

#include "engine/core/props/props_value.h"

namespace krel::props {

using props_holder = std::unique_ptr<props_composite>;

// Loads a file through open_data_file. Empty when the file is absent; a
// syntax error raises std::runtime_error "Error loading '<path>': <error
// lines>".
props_holder load_stream(const std::wstring& path);

// Parses the bytes (UTF-8, optionally with a byte-order mark) into target.
// True when the whole text parsed without any error; the error lines
// ("name(line) : error: message, near: '...'") go to error_text. On false
// the target may hold a partial result. A leading 0xEF that does not start
// EF BB BF raises std::runtime_error.
bool append_from_range(const std::uint8_t* begin, const std::uint8_t* end, props_composite& target,
                       std::wstring& error_text, const std::wstring& name);

}  // namespace krel::props
