#pragma once
// A short sound held whole in one secondary buffer.
#include <memory>

#include "engine/platform/sound/sample_source.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"

namespace krel {

class static_sound_impl final : public sound {
 public:
  static_sound_impl(sound_device* device, std::unique_ptr<sample_source> source,
                    DWORD flags = DSBCAPS_CTRLVOLUME);
  ~static_sound_impl() override;
  static_sound_impl(const static_sound_impl&) = delete;
  static_sound_impl& operator=(const static_sound_impl&) = delete;

  // Makes the buffer for the source's format and copies the source into it.
  void fill();

  void play() override;
  void stop() override;
  // Pausing stops the buffer and keeps its position; resuming plays on
  // from there.
  void pause(bool paused) override;
  bool is_idle() override { return pause_position_ < 0; }
  void restart() override;
  void set_looping(bool looping) override;
  int get_volume() override;
  void set_volume(int volume) override;
  void set_pan(int pan) override;
  void set_frequency(int frequency) override;
  bool is_playing() override { return (get_status() & DSBSTATUS_PLAYING) != 0; }
  int get_status() override;

  IDirectSoundBuffer8* buffer() const { return buffer_; }

 private:
  sound_device* device_;
  std::unique_ptr<sample_source> source_;
  IDirectSoundBuffer8* buffer_ = nullptr;
  long long pause_position_ = -1;
  DWORD flags_;
};

}  // namespace krel
