#pragma once
// Writing level files. The game never writes levels; the content tool does,
// and the tests check it against the reader and against hand-made bytes.
#include <cstdint>
#include <vector>

#include "engine/serial/stream.h"
#include "game/level/level_data.h"

namespace krel {

// The root object (version 3) and everything below it; no header.
void write_level_data(trevlani::output_stream& out, const level_data& level);

// Header and root: the bytes of a complete .lev file.
std::vector<std::uint8_t> encode_level(const level_data& level);

}  // namespace krel
