#pragma once
#include <string>
#include <vector>

#include "port/d3dx9core.h"

namespace port::d3dx {
// A new buffer holding a copy of the bytes (null on allocation failure).
ID3DXBuffer* make_buffer(const void* data, std::size_t bytes);
// Zero-terminated text.
ID3DXBuffer* make_text_buffer(const std::string& text);
}  // namespace port::d3dx
