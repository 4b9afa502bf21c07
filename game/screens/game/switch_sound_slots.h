#pragma once
// Plays what the frame queued in the sound slots: once per update, so a
// later request for a slot within a frame wins over an earlier one.
#include "game/play/common/sound_slots.h"

namespace krel::game {

void switch_sound_slots(play::sound_slots& slots);

}  // namespace krel::game
