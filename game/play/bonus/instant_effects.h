/*
 * Declares the effects that act once through activate and are finished at once, as instant_effect
 * reports. They hold plain pointers or references to the arena, bat or game record and own none of
 * them, so those objects must outlive the effect.
 */
#pragma once
// Bonuses that change the game once, at the moment they are caught.
#include "game/play/bonus/effect_bases.h"

namespace krel::play {

class arena;
class bat;
struct game_record;

// Caught with amount 0: these kinds score through their carrier's score.
class score_modifier : public instant_effect {
 public:
  // game may be null, in which case activation only writes to the log.
  score_modifier(game_record* game, int amount) : game_(game), amount_(amount) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  int displaced() override { return mask_score_modifier; }

 private:
  game_record* game_;
  int amount_;
};

// Every brick is destroyed in the next step.
class next_level : public instant_effect {
 public:
  explicit next_level(arena& a) : arena_(a) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  arena& arena_;
};

// Adds a single life per activation, with no upper limit applied; a null record is skipped.
class extra_life_modifier : public instant_effect {
 public:
  explicit extra_life_modifier(game_record* game) : game_(game) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  game_record* game_;
};

// Bits for the two masks of ball_type_modifier; they can be combined, so 3 means both.
inline constexpr int ball_bit_explosive = 1;
inline constexpr int ball_bit_acid = 2;

// Changes only the properties named in its masks: clearing acid leaves an explosive ball
// explosive.
class ball_type_modifier : public instant_effect {
 public:
  ball_type_modifier(int set_bits, int clear_bits, arena& a) : set_(set_bits), clear_(clear_bits), arena_(a) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  int set_, clear_;
  arena& arena_;
};

// Limits for the result of a speed bonus, in the same units as ball::speed.
inline constexpr float ball_speed_min = 8.0f;
inline constexpr float ball_speed_max = 38.0f;

// The amount is added to each ball's speed, not multiplied, so a negative one slows the balls.
class ball_speed_modifier : public instant_effect {
 public:
  ball_speed_modifier(float amount, arena& a) : amount_(amount), arena_(a) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;
  int displaced() override { return mask_ball_speed_modifier; }

 private:
  float amount_;
  arena& arena_;
};

// Splits every ball into count, stopping once more than four are in play.
class multiple_balls : public instant_effect {
 public:
  // count includes the original ball, so 3 makes two new ones per ball, and 1 makes none.
  explicit multiple_balls(arena& a, int count = 3) : arena_(a), count_(count) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  arena& arena_;
  int count_;
};

class bat_scaling : public instant_effect {
 public:
  // step is a signed change of the bat's width level, and a null bat makes the effect do nothing.
  bat_scaling(bat* b, int step) : bat_(b), step_(step) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  bat* bat_;
  int step_;
};

// step is added to each ball's current size level: -1 for smaller, 1 for bigger.
class ball_size_modifier : public instant_effect {
 public:
  ball_size_modifier(arena& a, int step) : arena_(a), step_(step) {}
  void activate(time_stamp now, bool on, bonus_effect* other) override;

 private:
  arena& arena_;
  int step_;
};

}  // namespace krel::play
