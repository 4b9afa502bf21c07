#pragma once
// The counters of a run that play changes: the arena adds score, bonuses add
// lives.
namespace krel::play {

struct game_record {
  int lives = 0;
  int score = 0;
  int level_start_score = 0;
};

// Ball speed and score by difficulty (0 Normal, 1 Hard, 2 Insane).
struct difficulty_entry {
  float speed_factor;
  int score_multiplier;
  const wchar_t* suffix;
};

inline constexpr difficulty_entry difficulty_table[3] = {
    {1.0f, 1, L"_0"},
    {1.5f, 2, L"_1"},
    {2.1f, 3, L"_2"},
};

}  // namespace krel::play
