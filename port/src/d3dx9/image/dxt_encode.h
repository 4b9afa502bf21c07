#pragma once
// Compresses BGRA pixels into DXT blocks, for levels D3DX has to generate
// (or rescale) for a texture that keeps its file's block format.
#include <cstdint>
#include <vector>

namespace port::d3dx {

// format: fmt::dxt1 .. fmt::dxt5. Returns the blocks row by row.
std::vector<std::uint8_t> encode_dxt(std::uint32_t format, const std::uint8_t* bgra, std::uint32_t width,
                                     std::uint32_t height);

}  // namespace port::d3dx
