#pragma once
// What the run asks of the level in play: the arena, the bat, the level
// loader and the achievement dialog behind one face, so the run can be
// driven by a scripted level in tests.
#include "engine/core/clock.h"

namespace krel::game {

// This level's carrier counts, for the achievement checks.
struct carrier_counts {
  int others_caught = 0;
  int others_dropped = 0;
  int blobs_caught = 0;
  int blobs_dropped = 0;
};

class run_world {
 public:
  virtual ~run_world() = default;

  virtual int balls_in_play() const = 0;
  virtual int bricks_left() const = 0;
  virtual bool carriers_falling() const = 0;
  virtual carrier_counts counts() const = 0;
  virtual bool projectile_destroyed_brick() const = 0;

  // The last ball is gone: the bat sags, falling carriers other than score
  // blobs fade, effects end, the bat is reset and frozen.
  virtual void lose_ball() = 0;
  // The last brick is gone and nothing falls: effects end, the bat is reset,
  // frozen and cheers; the level-complete sound is queued.
  virtual void finish_level() = 0;
  virtual void new_ball() = 0;
  // A next-level carrier falls from the top of the field.
  virtual void drop_next_level_carrier(time_stamp game_time) = 0;
  // Builds level n of the sequence (or the level named on the command line
  // for the first); throws when it cannot be built. Returns the number the
  // player sees for it: n, or the named level's own place in the sequence.
  virtual int load_level(int level) = 0;
  // One step of the arena and the particles.
  virtual void step(time_stamp game_time) = 0;

  virtual void present_achievement(int id, time_stamp screen_time) = 0;
  virtual void update_achievement(time_stamp screen_time) = 0;
  // No presentation running.
  virtual bool achievement_finished() const = 0;
};

}  // namespace krel::game
