#pragma once
// The sound side of start-up: the outputs, enumerated early, and the device
// every sound is made for, carrying the player's two volumes as attenuation
// offsets. Without a primary output a device without DirectSound stands in,
// so every sound is silent.
#include <memory>

#include "engine/platform/sound/sound_device.h"
#include "game/startup/startup_options.h"
#include "game/state/saved_state.h"

namespace krel {

class startup_sound {
 public:
  // Enumerates the outputs.
  startup_sound();
  // For tests: another enumeration and creation.
  startup_sound(const sound_device_list::enumerate_function& enumerate, sound_device_list::create_function create);
  startup_sound(const startup_sound&) = delete;
  startup_sound& operator=(const startup_sound&) = delete;

  // The primary output's device for the window, its offsets set from the
  // saved volumes; the silent device under "nosound". Later calls return
  // the same device.
  sound_device* open(HWND window, const saved_state& state, sound_mode mode = sound_mode::normal);

  sound_device* device() const { return device_; }

 private:
  sound_device_list outputs_;
  std::unique_ptr<sound_device> silent_;
  sound_device* device_ = nullptr;
};

}  // namespace krel
