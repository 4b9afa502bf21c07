#pragma once
// Device-free checks of the files D3DX reads: a text .x file read whole into
// its scene and mesh, an effect file preprocessed and parsed. Content tools
// and the fuzz targets use them; error receives the reason of a failure.
#include <cstddef>
#include <string>

namespace port::d3dx {

bool check_x_file(const void* data, std::size_t size, std::string* error);
// The same file as a frame hierarchy: frames and mesh containers through an
// allocator, every skinned mesh converted (blended and indexed), every
// animation set's keys read, then all of it freed.
bool check_x_hierarchy(const void* data, std::size_t size, std::string* error);
// Includes are not resolved (an #include fails the check).
bool check_effect_source(const void* data, std::size_t size, std::string* error);

}  // namespace port::d3dx
