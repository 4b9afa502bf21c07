#pragma once
// Which achievements the end of a level earns, and the queue that hands
// them to the dialog one after another.
#include <vector>

#include "engine/core/clock.h"

namespace krel {

class achievement_dialog;

// What the end of a level knows.
struct level_end_facts {
  int current_level = 1;  // before it is raised for the next level
  int last_lost_life_level = 0;
  int score = 0;
  bool lives_reached_ten = false;
  int others_caught = 0;  // carriers that are not score blobs, this level
  int others_dropped = 0;
  int blobs_caught = 0;
  int blobs_dropped = 0;
};

// Ids are queued unless their bit is in the mask; the last queued is
// presented first.
class achievement_queue {
 public:
  void queue(int id, int mask);
  // In check order: ten lives; levels 20, 40, 60, 80; every other bonus
  // caught; one score tier; one run of clean levels; one blob tier.
  void queue_level_end(const level_end_facts& facts, int mask);
  // While no presentation runs (or forced), presents the last queued id not
  // yet earned and sets its bit; earned ids are dropped. The id presented,
  // or -1.
  int show_next(achievement_dialog& dialog, int& mask, time_stamp now, bool force = false);
  bool empty() const { return ids_.empty(); }
  const std::vector<int>& ids() const { return ids_; }

 private:
  std::vector<int> ids_;
};

}  // namespace krel
