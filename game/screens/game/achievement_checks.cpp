/*
 * Tests the facts of a finished level against fixed thresholds and returns the ids not yet earned,
 * without changing the mask itself.
 */
#include "game/screens/game/achievement_checks.h"

namespace krel::game {

std::vector<int> level_end_achievements(const level_end_facts& f) {
  std::vector<int> out;
  const auto earned = [&](int id) { return (f.achievement_mask & (1 << id)) != 0; };
  const auto add = [&](int id) {
    if (!earned(id)) out.push_back(id);
  };
  if (f.lives_reached_ten) add(13);
  const int milestones[4][2] = {{20, 1}, {40, 3}, {60, 5}, {80, 6}};
  for (const auto& m : milestones)
    if (f.current_level == m[0]) add(m[1]);
  if (f.counts.others_caught == f.counts.others_dropped) add(10);

  // Gives at most one score tier: 200000 points add 4, or 2 once 4 is earned, or 0 once both are.
  if (!earned(4) && f.score >= 200000)
    add(4);
  else if (!earned(2) && f.score >= 125000)
    add(2);
  else if (f.score > 49999)
    add(0);

  const int clean = f.current_level - f.last_lost_life_level;
  if (!earned(12) && clean == 5)
    add(12);
  else if (clean == 3)
    add(11);

  // Without this test a level that dropped no blobs would divide by zero.
  if (f.counts.blobs_dropped > 0) {
    const float r = static_cast<float>(f.counts.blobs_caught) / static_cast<float>(f.counts.blobs_dropped);
    if (!earned(9) && r >= 1.0f)
      add(9);
    else if (!earned(8) && r >= 0.9f)
      add(8);
    else if (r >= 0.8f)
      add(7);
  }
  return out;
}

}  // namespace krel::game
