#pragma once
// config.stream on disk. A save writes a temporary file beside the old one,
// flushes it and renames it over the old file, so a crash, a kill or a full
// disk during a save leaves the previous file whole. Before the first save
// replaces a file that failed to load, a copy of it is kept beside it.
#include <functional>
#include <memory>
#include <string>

#include "engine/serial/file_sink.h"
#include "game/state/saved_state.h"

namespace krel {

// Makes the sink of the temporary file; tests hand in sinks that fail or
// stall.
using state_sink_factory = std::function<std::unique_ptr<trevlani::file_sink>(const std::wstring& path)>;

// The temporary file a save writes first.
std::wstring state_temp_path(const std::wstring& path);

// Writes the state; never throws. On failure "Failed to write game state:
// <reason>, file: <path>" goes to the error channel, the old file stays and
// false is returned.
bool save_state_file(saved_state& state, const std::wstring& path);
bool save_state_file(saved_state& state, const std::wstring& path, const state_sink_factory& make_sink);

// Reads the file into the state (what was read before a failure stays),
// clamps the loaded values and fixes the active index. A failed read, or a
// file that ends before the state does, is logged and marks the state so
// that the next save keeps a copy first.
void load_state_file(const std::wstring& path, saved_state& state);

// The load itself: false (and a logged reason) when the file could not be
// opened or an object in it could not be read. A file that simply ends early
// is no failure: the fields past its end keep their values.
bool read_state_archive(saved_state& state, const std::wstring& path);

// Copies the file to the first free name of path + ".unreadable",
// ".unreadable.2", ... and returns that name; empty when no copy was made.
std::wstring keep_unreadable_copy(const std::wstring& path, DWORD& error);

}  // namespace krel
