#pragma once
// Reading level files. The readers fill a level_data in place and throw
// trevlani::version_error for a version above the maximum, trevlani::error
// for counts the data cannot hold; the end of the data itself is no error
// (fields past it keep their presets).
#include <cstddef>
#include <string>

#include "engine/serial/archive.h"
#include "engine/serial/stream.h"
#include "game/level/level_data.h"

namespace krel {

void read_level_data(trevlani::iarchive& archive, level_data& out);
void read_level_bricks(trevlani::input_stream& in, std::vector<level_brick>& bricks);
void read_level_outlines(trevlani::input_stream& in, std::vector<level_outline>& outlines);
void read_level_surroundings(trevlani::input_stream& in, std::vector<level_surrounding>& surroundings);
void read_level_brick(trevlani::input_stream& in, level_brick& brick);
void read_level_outline(trevlani::input_stream& in, level_outline& outline);
void read_level_surrounding(trevlani::input_stream& in, level_surrounding& surrounding);
void read_level_string(trevlani::input_stream& in, std::wstring& text);
void read_level_transform(trevlani::input_stream& in, level_transform& transform);
void read_level_vec3_pair(trevlani::input_stream& in, level_vec3_pair& pair);

// A whole archive (header and root) from bytes in memory. Throws as above.
void read_level_bytes(const void* bytes, std::size_t size, level_data& out);

}  // namespace krel
