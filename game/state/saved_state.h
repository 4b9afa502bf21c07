#pragma once
// Everything the game remembers between runs: volumes, the high-score table,
// the player profiles and the window options. Stored in config.stream.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krel {

struct high_score_entry {
  std::wstring name;
  std::int32_t score = 0;

  bool operator==(const high_score_entry&) const = default;
};

struct profile {
  std::wstring name;
  std::int32_t score = 0;  // of the run in progress
  std::int32_t lives = 0;
  std::int32_t level_page_difficulty = 0;  // 0..2, shown by the level-selection page
  std::int32_t difficulty = 0;             // 0..2, of the run
  std::int32_t current_level = 1;          // the level to play next
  std::array<std::int32_t, 3> max_level{1, 1, 1};  // highest level reached per difficulty
  std::int32_t achievement_mask = 0;       // bit n: achievement n earned
  std::int32_t last_lost_life_level = 0;
  std::int32_t projectile_break_level = 0;
  std::int32_t game_complete = 0;          // bit d: finished at difficulty d
  bool game_interrupted = false;           // a run left to the menu may continue

  bool operator==(const profile&) const = default;
};

std::vector<high_score_entry> default_high_scores();

struct saved_state {
  saved_state();

  float sound_volume = 1.0f;
  float music_volume = 1.0f;
  std::vector<high_score_entry> high_scores;
  std::vector<profile> profiles;
  std::int32_t active_profile_index = -1;  // -1: none
  std::int32_t window_width = 1024;
  std::int32_t window_height = 768;
  bool fullscreen = true;
  bool fixed_camera = false;

  // Not stored: set when loading config.stream failed, so that the first
  // save keeps a copy of the file it would otherwise destroy.
  bool keep_unreadable_copy = false;

  // Throws std::logic_error "No profile created/set-as-active yet" when no
  // profile is active.
  profile& active_profile();
  const profile& active_profile() const;
};

// Compares the stored fields only.
bool same_stored_state(const saved_state& a, const saved_state& b);

}  // namespace krel
