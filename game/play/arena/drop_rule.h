#pragma once
// Which bonus a destroyed brick releases: a score blob by the brick's score,
// sometimes replaced by a roll over the drop table. Every draw goes through
// the game's own generator, so a seeded run drops the same bonuses.
namespace krel::play {

struct drop_entry {
  int kind;
  float acceptance;
};

inline constexpr int drop_table_size = 23;
extern const drop_entry drop_table[drop_table_size];

inline constexpr int bonus_multiple_balls = 4;
inline constexpr int bonus_score_blob0 = 24;
inline constexpr int bonus_score_blob1 = 25;
inline constexpr int bonus_score_blob2 = 26;

// seconds_since_last_drop: since the last carrier a brick released.
int choose_drop_kind(int brick_score, float seconds_since_last_drop, int balls_in_play);

}  // namespace krel::play
