#pragma once
// The 27 bonus kinds a carrier can bring.
namespace krel::play::bonus {

inline constexpr int k_magnet = 0;
inline constexpr int k_laser = 1;
inline constexpr int k_rocket = 2;
inline constexpr int k_minigun = 3;
inline constexpr int k_multiple_balls = 4;
inline constexpr int k_scale_minus = 5;
inline constexpr int k_scale_plus = 6;
inline constexpr int k_speed_up = 7;
inline constexpr int k_speed_down = 8;
inline constexpr int k_score_plus = 9;
inline constexpr int k_score_minus = 10;
inline constexpr int k_extra_life = 11;
inline constexpr int k_next_level = 12;
inline constexpr int k_explosive_ball = 13;
inline constexpr int k_acid_ball = 14;
inline constexpr int k_no_explosive_ball = 15;
inline constexpr int k_no_acid_ball = 16;
inline constexpr int k_crazy_balls = 17;
inline constexpr int k_lightning = 18;
inline constexpr int k_score_magnet = 19;
inline constexpr int k_freeze = 20;
inline constexpr int k_guard_band = 21;
inline constexpr int k_small_ball = 22;
inline constexpr int k_big_ball = 23;
inline constexpr int k_score_blob0 = 24;
inline constexpr int k_score_blob1 = 25;
inline constexpr int k_score_blob2 = 26;
inline constexpr int kind_count = 27;

// The kind's constant name, as the log writes it ("bonus::k_magnet").
const char* kind_name(int kind);
// The bonus_carriers.sp section that configures the kind.
const wchar_t* section_name(int kind);

}  // namespace krel::play::bonus
