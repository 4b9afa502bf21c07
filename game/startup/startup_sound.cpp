/*
 * Chooses one device on the first open() and keeps it: the primary output's, or a silent one owned
 * here when sound is off or no output exists. Every open() sets both volume offsets again, even on
 * a kept device.
 */
#include "game/startup/startup_sound.h"

#include "engine/core/log/log.h"

namespace krel {

startup_sound::startup_sound() = default;

startup_sound::startup_sound(const sound_device_list::enumerate_function& enumerate,
                             sound_device_list::create_function create)
    : outputs_(enumerate, std::move(create)) {}

sound_device* startup_sound::open(HWND window, const saved_state& state, sound_mode mode) {
  if (!device_) {
    if (mode == sound_mode::no_sound)
      KREL_LOG(log_sound(), "Sound switched off (nosound)");
    else
      device_ = outputs_.primary_device(window);
    // Catches both the switched-off case and a null primary device, so device_ is set below.
    if (!device_) {
      silent_ = std::make_unique<sound_device>(nullptr);
      device_ = silent_.get();
    }
    if (!device_->direct_sound && mode != sound_mode::no_sound)
      KREL_LOG(log_sound(), "No sound output; the game runs silent");
  }
  device_->static_offset = volume_to_attenuation(state.sound_volume);
  device_->streaming_offset = volume_to_attenuation(state.music_volume);
  return device_;
}

}  // namespace krel
