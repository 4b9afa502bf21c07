#pragma once
// The object readers and writers of config.stream. The file is a trevlani
// archive: header, root version (written 6, read 0..6), the two volumes, the
// high-score vector, the profile vector (profiles written as version 4, read
// 0..4), the active index, fullscreen, window width and height and, from
// version 6 on, the fixed-camera byte.
#include "engine/serial/stream.h"
#include "game/state/saved_state.h"

namespace krel {

constexpr std::int32_t k_state_root_version = 6;
constexpr std::int32_t k_profile_version = 4;

// Fewest bytes one stored element can take, for refusing absurd counts.
constexpr std::uint64_t k_min_high_score_entry_bytes = 4 + 4 + 4;
constexpr std::uint64_t k_min_profile_bytes = 4 + 4 + 12 * 4 + 1;

void write_saved_state(trevlani::output_stream& out, const saved_state& state);
void write_profile(trevlani::output_stream& out, const profile& p);

// Read in place: what is not in the data keeps its current value. Throw
// trevlani::version_error, trevlani::error or an allocation error.
void read_saved_state(trevlani::input_stream& in, saved_state& state);
void read_high_score_list(trevlani::input_stream& in, std::vector<high_score_entry>& list);
void read_profile_list(trevlani::input_stream& in, std::vector<profile>& list);
void read_high_score_entry(trevlani::input_stream& in, high_score_entry& entry);
void read_profile(trevlani::input_stream& in, profile& p);

// Brings loaded values into the ranges the game indexes and converts with:
// volumes 0..1 (NaN becomes 1), difficulties 0..2, levels at least 1.
void clamp_loaded_state(saved_state& state);

// Clamps the active index to the profiles (-1 becomes 0); -1 without any.
void fix_active_index(saved_state& state);

}  // namespace krel
