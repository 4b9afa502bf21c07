#pragma once
// Which achievements a level's end earns, in the order they are queued.
#include <vector>

#include "game/screens/game/run_world.h"

namespace krel::game {

struct level_end_facts {
  int achievement_mask = 0;  // bit n: achievement n already earned
  bool lives_reached_ten = false;
  int current_level = 1;  // the level just played
  int last_lost_life_level = 0;
  int score = 0;
  carrier_counts counts;
};

std::vector<int> level_end_achievements(const level_end_facts& f);

}  // namespace krel::game
