/*
 * Turns the results of a finished level into achievement ids and hands them to the dialog one at a
 * time. Ids are stacked in ids_ unless their mask bit is set; show_next pops from the back, sets
 * the bit and starts the presentation. Queueing and showing therefore need the same mask.
 */
#include "game/achievements/achievement_checks.h"

#include "game/achievements/achievement_dialog.h"

namespace krel {

namespace {
bool earned(int mask, int id) { return (mask & (1 << id)) != 0; }
}  // namespace

void achievement_queue::queue(int id, int mask) {
  if (!earned(mask, id)) ids_.push_back(id);
}

void achievement_queue::queue_level_end(const level_end_facts& f, int mask) {
  if (f.lives_reached_ten) queue(13, mask);
  const int level_ids[4][2] = {{20, 1}, {40, 3}, {60, 5}, {80, 6}};
  for (const auto& [level, id] : level_ids)
    if (f.current_level == level) queue(id, mask);
  if (f.others_caught == f.others_dropped) queue(10, mask);
  // An earned tier falls through to the next: 210000 points with id 4 earned queues id 2.
  if (!earned(mask, 4) && f.score >= 200000) {
    queue(4, mask);
  } else if (!earned(mask, 2) && f.score >= 125000) {
    queue(2, mask);
  } else if (f.score > 49999) {
    queue(0, mask);
  }
  // With the last life lost on level 7, this is 3 at level 10 and 5 at level 12; a run of 4 queues
  // nothing.
  const int clean = f.current_level - f.last_lost_life_level;
  if (!earned(mask, 12) && clean == 5) {
    queue(12, mask);
  } else if (clean == 3) {
    queue(11, mask);
  }
  if (f.blobs_dropped > 0) {
    const float r = static_cast<float>(f.blobs_caught) / static_cast<float>(f.blobs_dropped);
    if (!earned(mask, 9) && r >= 1.0f) {
      queue(9, mask);
    } else if (!earned(mask, 8) && r >= 0.9f) {
      queue(8, mask);
    } else if (r >= 0.8f) {
      queue(7, mask);
    }
  }
}

int achievement_queue::show_next(achievement_dialog& dialog, int& mask, time_stamp now, bool force) {
  while ((dialog.finished || force) && !ids_.empty()) {
    const int id = ids_.back();
    ids_.pop_back();
    // queue checks the mask but not the stack, so an id can be stacked twice; the later copy is
    // dropped here.
    if (earned(mask, id)) continue;
    mask |= 1 << id;
    dialog.present(now, id);
    dialog.update(now);
    return id;
  }
  return -1;
}

}  // namespace krel
