#pragma once
// The game screen's one-shot sounds, by numbered slot: a later request for a
// slot in the same frame replaces an earlier one, and the screen plays the
// pending sounds once at the end of its update.
#include <map>

#include "engine/gfx/resources/resource_set.h"

namespace krel::play {

struct sound_slot {
  sound_handle pending;
  sound_handle playing;
};

class sound_slots {
 public:
  void queue(int slot, sound_handle s) { slots_[slot].pending = s; }
  // The sound waiting in a slot (empty when none).
  sound_handle pending(int slot) const {
    const auto it = slots_.find(slot);
    return it == slots_.end() ? sound_handle{} : it->second.pending;
  }
  std::map<int, sound_slot>& slots() { return slots_; }

 private:
  std::map<int, sound_slot> slots_;
};

}  // namespace krel::play
