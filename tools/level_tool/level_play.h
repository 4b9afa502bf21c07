#pragma once
// A level played headless by a bat that never misses: it follows the lowest
// ball, meeting it a little off its centre by an amount that keeps turning
// so the bounces vary. A fair level is cleared this way within minutes; a
// ball trap or a brick out of reach shows as a level that never ends.
#include <string>

#include "game/level/level_data.h"
#include "game/play/bricks/brick_class.h"

namespace krel::level_check {

struct play_result {
  int bricks = 0;
  int bricks_left = 0;
  double cleared_after = -1.0;  // game seconds; -1 when not cleared
  double longest_quiet = 0.0;   // most seconds without a brick destroyed
  int balls_served = 0;
};

// Needs the run folder's config/ through the file openers (the arena reads
// its configuration files there).
play_result autoplay(const level_data& level, const play::brick_class_map& classes, unsigned seed,
                     double most_seconds);

}  // namespace krel::level_check
