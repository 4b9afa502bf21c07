#pragma once
// A reader of config.stream of the tests' own, written from the file format
// alone and sharing no code with the game's, so that a fault in the game's
// writer cannot hide behind the same fault in its reader. It is strict: a
// file the game wrote has every field, so an early end, a version out of
// range or bytes left over are errors here.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace krel::testing {

struct stream_high_score {
  std::string name;  // UTF-8
  std::int32_t score = 0;
};

struct stream_profile {
  std::string name;  // UTF-8
  std::int32_t score = 0;
  std::int32_t lives = 0;
  std::int32_t difficulty = 0;
  std::int32_t current_level = 0;
  std::array<std::int32_t, 3> max_level{};
  std::int32_t game_complete = 0;
  std::int32_t achievement_mask = 0;
  bool game_interrupted = false;
  std::int32_t last_lost_life_level = 0;
  std::int32_t projectile_break_level = 0;
  std::int32_t level_page_difficulty = 0;
  std::int32_t version = 0;  // the profile's class-version word
};

struct stream_options {
  float sound_volume = 0;
  float music_volume = 0;
  std::int32_t active_profile = 0;
  bool fullscreen = false;
  std::int32_t window_width = 0;
  std::int32_t window_height = 0;
  bool fixed_camera = false;  // stored from root version 6 on
};

struct config_stream {
  std::int32_t version = 0;  // the root's class-version word
  stream_options options;
  std::vector<stream_high_score> high_scores;
  std::vector<stream_profile> profiles;
};

// What is wrong with the bytes and where: "config.stream at byte N: ...".
struct config_stream_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

config_stream decode_config_stream(const std::vector<std::uint8_t>& bytes);
// Throws config_stream_error also when the file cannot be read.
config_stream read_config_stream(const std::string& path);
// For tests that wait on the game's save: false while the file is missing or
// half-written, with out left as it was and the reason in *why.
bool try_read_config_stream(const std::string& path, config_stream& out, std::string* why = nullptr);

}  // namespace krel::testing
