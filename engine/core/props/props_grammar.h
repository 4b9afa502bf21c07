#pragma once
// The grammar of the property language over decoded UTF-16 text.
#include "engine/core/props/parse_context.h"

namespace krel::props {

// Skips the leading white space and comments of [first, last).
const wchar_t* skip_props_space(const wchar_t* first, const wchar_t* last);

// Parses [first, last) into the context's target. Returns the position where
// parsing stopped (after trailing white space and comments); the text was
// read whole when that is last.
const wchar_t* parse_props_text(parse_context& context, const wchar_t* first, const wchar_t* last);

}  // namespace krel::props
