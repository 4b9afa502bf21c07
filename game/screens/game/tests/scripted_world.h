/*
 * Implements run_world with no simulation behind it: queries return public fields, and commands
 * leave entries in vectors or a counter for the test to inspect. Some commands also write state
 * back, so code driving the world sees a ball in play after new_ball or load_level, and an
 * unfinished presentation after present_achievement.
 */
#pragma once
// A level in play whose facts the test sets and whose calls it records.
#include <string>
#include <vector>

#include "game/screens/game/run_world.h"

namespace krel::game::testing {

class scripted_world : public run_world {
 public:
  int balls = 1;
  int bricks = 20;
  bool falling = false;
  carrier_counts carrier_stats;
  bool projectile_break = false;
  bool presentation_finished = true;

  std::vector<std::string> calls;
  std::vector<int> loaded_levels;
  std::vector<int> presented;
  std::vector<time_stamp> carrier_drops;
  int steps = 0;

  int balls_in_play() const override { return balls; }
  int bricks_left() const override { return bricks; }
  bool carriers_falling() const override { return falling; }
  carrier_counts counts() const override { return carrier_stats; }
  bool projectile_destroyed_brick() const override { return projectile_break; }

  // Logs the call without touching balls, so the count the test set still stands.
  void lose_ball() override { calls.push_back("lose_ball"); }
  void finish_level() override { calls.push_back("finish_level"); }
  void new_ball() override {
    calls.push_back("new_ball");
    balls = 1;
  }
  void drop_next_level_carrier(time_stamp game_time) override { carrier_drops.push_back(game_time); }
  // The number the next load reports for itself; 0 reports the level asked for.
  int next_place = 0;
  int load_level(int level) override {
    loaded_levels.push_back(level);
    balls = 1;
    bricks = 20;
    // With next_place at 7, load_level(3) records 3 and returns 7; the reset below makes the
    // following load_level(3) return 3.
    const int place = next_place > 0 ? next_place : level;
    next_place = 0;
    return place;
  }
  void step(time_stamp) override { ++steps; }
  void present_achievement(int id, time_stamp) override {
    presented.push_back(id);
    // Stays false until the test sets it back, since update_achievement does nothing.
    presentation_finished = false;
  }
  void update_achievement(time_stamp) override {}
  bool achievement_finished() const override { return presentation_finished; }
};

}  // namespace krel::game::testing
