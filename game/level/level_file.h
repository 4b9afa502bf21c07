#pragma once
// Loading level files through the virtual file system. Level names are taken
// relative to the fixed content folder "data/".
#include <string>

#include "game/level/level_data.h"

namespace krel {

// The whole load with its own error handling: logs "reading archive '...'"
// on the debug channel, and on any failure "failed to read archive '<path>':
// <reason>" on the error channel and returns false; out keeps what was read.
bool read_level_archive(level_data& out, const std::wstring& path);

// The same load without logging, for the game screen: throws a
// std::exception ("cannot open block input", trevlani::version_error,
// trevlani::error) when the file is missing or cannot be read.
void load_level_file(level_data& out, const std::wstring& path);

}  // namespace krel
