#pragma once
// B, G, R, A pixels to the texture formats D3DX writes.
#include <cstdint>

namespace port::d3dx {
// Bytes per pixel of a packable format, 0 when it is not one.
unsigned packed_size(std::uint32_t format);
void pack_pixel(std::uint32_t format, const std::uint8_t bgra[4], std::uint8_t* out);
// The reverse for the formats surfaces come in (for saving); false if unknown.
bool unpack_pixel(std::uint32_t format, const std::uint8_t* in, std::uint8_t rgba[4]);
}  // namespace port::d3dx
