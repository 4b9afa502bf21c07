#pragma once
// The built-in effect that stands in for every effect that fails: whatever
// is drawn with it comes out flat opaque red (0xC0, 0x30, 0x30).
#include <cstddef>

#include "port/d3dx9.h"

namespace krel {

// The source, zero-terminated; err_effect_source_size counts the zero.
extern const char err_effect_source[];
extern const std::size_t err_effect_source_size;

// Compiles err_effect (no macros, no includes, no pool). Null, after logging
// "Failed to compile err_effect: " and the compiler's text, when it fails.
ID3DXEffect* make_err_effect(IDirect3DDevice9* device);

}  // namespace krel
