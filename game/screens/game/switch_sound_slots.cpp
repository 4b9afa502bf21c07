#include "game/screens/game/switch_sound_slots.h"

#include "engine/platform/sound/sound.h"

namespace krel::game {

void switch_sound_slots(play::sound_slots& slots) {
  for (auto& [number, slot] : slots.slots()) {
    (void)number;
    if (!slot.pending.valid()) continue;
    if (sound* old = slot.playing.get()) old->stop();
    slot.playing = slot.pending;
    slot.pending = sound_handle{};
    sound* s = slot.playing.get();
    if (s == nullptr) continue;
    // Nudging the volume makes a buffer that was already playing pick up
    // the current level again.
    const int v = s->get_volume();
    s->set_volume(v - 1000);
    s->set_volume(v);
    s->stop();  // rewinds
    s->play();
  }
}

}  // namespace krel::game
