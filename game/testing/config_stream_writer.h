#pragma once
// Writes config.stream from the file format alone, like the tests' reader
// beside it, so a process test can start the game with a state it could
// only reach after hours of play (trophies earned, the last level next)
// without the game's own writer making the file.
#include <cstdint>
#include <string>
#include <vector>

#include "game/testing/config_stream.h"

namespace krel::testing {

// The state with the newest version words (root 6, profiles 4); the
// high-score list as given (the game reads any length).
std::vector<std::uint8_t> encode_config_stream(const config_stream& s);
// False when the file cannot be written.
bool write_config_stream(const config_stream& s, const std::string& path);

// Ten rows, as a fresh game has them, and one profile made by its welcome
// popup: the start of a state for a test to change.
config_stream new_config_stream(const std::string& profile_name);

}  // namespace krel::testing
