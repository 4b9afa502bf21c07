/*
 * Writes the saved state as versioned records and reads it back field by field. Nothing written
 * here names a field, so each reader must take the fields in exactly its writer's order. Reading
 * stores the values as they come; clamp_loaded_state and fix_active_index are separate passes that
 * bring them into range afterwards.
 */
#include "game/state/state_archive.h"

#include <algorithm>
#include <cmath>

#include "engine/serial/class_version.h"
#include "engine/serial/primitives.h"
#include "engine/serial/vector.h"

namespace krel {

using namespace trevlani;

// The order is not the struct's: level_page_difficulty, for one, goes last. The class version is
// written by the caller, whereas read_profile reads it itself.
void write_profile(output_stream& out, const profile& p) {
  write_wstring(out, p.name);
  write_int(out, p.score);
  write_int(out, p.lives);
  write_int(out, p.difficulty);
  write_int(out, p.current_level);
  // No count is written, so the length of max_level is part of the format.
  for (std::int32_t m : p.max_level) write_int(out, m);
  write_int(out, p.game_complete);
  write_int(out, p.achievement_mask);
  write_bool(out, p.game_interrupted);
  write_int(out, p.last_lost_life_level);
  write_int(out, p.projectile_break_level);
  write_int(out, p.level_page_difficulty);
}

void write_saved_state(output_stream& out, const saved_state& state) {
  write_class_version(out, k_state_root_version);
  write_float(out, state.sound_volume);
  write_float(out, state.music_volume);
  write_vector(out, state.high_scores, [](output_stream& o, const high_score_entry& e) {
    // Each entry carries its own version, which read_high_score_entry takes first.
    write_class_version(o, 0);
    write_wstring(o, e.name);
    write_int(o, e.score);
  });
  write_vector(out, state.profiles, [](output_stream& o, const profile& p) {
    write_class_version(o, k_profile_version);
    write_profile(o, p);
  });
  write_int(out, state.active_profile_index);
  write_bool(out, state.fullscreen);
  write_int(out, state.window_width);
  write_int(out, state.window_height);
  write_bool(out, state.fixed_camera);
}

void read_high_score_entry(input_stream& in, high_score_entry& entry) {
  read_class_version(in, 0);
  read_wstring(in, entry.name);
  read_int(in, entry.score);
}

void read_profile(input_stream& in, profile& p) {
  read_class_version(in, k_profile_version);
  read_wstring(in, p.name);
  read_int(in, p.score);
  read_int(in, p.lives);
  read_int(in, p.difficulty);
  read_int(in, p.current_level);
  for (std::int32_t& m : p.max_level) read_int(in, m);
  read_int(in, p.game_complete);
  read_int(in, p.achievement_mask);
  read_bool(in, p.game_interrupted);
  read_int(in, p.last_lost_life_level);
  read_int(in, p.projectile_break_level);
  read_int(in, p.level_page_difficulty);
}

void read_high_score_list(input_stream& in, std::vector<high_score_entry>& list) {
  read_vector(in, list, read_high_score_entry, k_min_high_score_entry_bytes);
}

void read_profile_list(input_stream& in, std::vector<profile>& list) {
  read_vector(in, list, read_profile, k_min_profile_bytes);
}

// Fields are overwritten as they are read, so an exception part-way leaves the state half
// replaced.
void read_saved_state(input_stream& in, saved_state& state) {
  class_version version = read_class_version(in, k_state_root_version);
  read_float(in, state.sound_volume);
  read_float(in, state.music_volume);
  read_high_score_list(in, state.high_scores);
  read_profile_list(in, state.profiles);
  read_int(in, state.active_profile_index);
  read_bool(in, state.fullscreen);
  read_int(in, state.window_width);
  read_int(in, state.window_height);
  // Only version 6 ends with this flag. For another accepted version nothing more is read, and the
  // flag is reset so that no earlier value survives.
  if (version == 6)
    read_bool(in, state.fixed_camera);
  else
    state.fixed_camera = false;
}

namespace {

float clamp_volume(float v) {
  // std::clamp would hand a NaN back unchanged, since its comparisons are all false; full volume
  // replaces it. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
  if (std::isnan(v)) return 1.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void clamp_loaded_state(saved_state& state) {
  state.sound_volume = clamp_volume(state.sound_volume);
  state.music_volume = clamp_volume(state.music_volume);
  for (profile& p : state.profiles) {
    p.difficulty = std::clamp(p.difficulty, 0, 2);
    p.level_page_difficulty = std::clamp(p.level_page_difficulty, 0, 2);
    // Levels count from 1 and get no upper limit here.
    p.current_level = std::max(p.current_level, 1);
    for (std::int32_t& m : p.max_level) m = std::max(m, 1);
  }
}

void fix_active_index(saved_state& state) {
  // Has to come first: with no profiles the upper bound below would be -1, under the lower bound
  // 0, which std::clamp does not allow.
  if (state.profiles.empty()) {
    state.active_profile_index = -1;
    return;
  }
  // With three profiles, 7 becomes 2 and -1 becomes 0, so active_profile() finds one afterwards.
  state.active_profile_index =
      std::clamp(state.active_profile_index, 0, static_cast<std::int32_t>(state.profiles.size()) - 1);
}

}  // namespace krel
