#pragma once
#include <cstdint>

namespace krel {

// A float colour as the ARGB word Clear takes.
std::uint32_t colour_to_argb(float r, float g, float b, float a);

}  // namespace krel
