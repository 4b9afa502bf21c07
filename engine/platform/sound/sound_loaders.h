#pragma once
// Turn a sound name into a sound. The static loader takes WAVE or Ogg
// Vorbis by the name's extension, or by probing the virtual file system for
// the name with ".wav", then ".ogg"; the streaming loader streams Ogg Vorbis
// (or WAVE when the name does not end in ".ogg"). Without DirectSound both
// hand out null sounds. The resource sets own one of each and cache what
// they return.
#include <memory>
#include <string>

#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"

namespace krel {

class sound_loader {
 public:
  sound_loader(sound_device* device, std::wstring folder, std::wstring extension)
      : device_(device), folder_(std::move(folder)), extension_(std::move(extension)) {}
  virtual ~sound_loader() = default;
  // Never null: a missing file gives a silent sound.
  virtual std::unique_ptr<sound> load(const std::wstring& name) = 0;

 protected:
  sound_device* device_;
  std::wstring folder_;
  std::wstring extension_;
};

class static_sound_loader final : public sound_loader {
 public:
  using sound_loader::sound_loader;
  std::unique_ptr<sound> load(const std::wstring& name) override;
};

class streaming_sound_loader final : public sound_loader {
 public:
  using sound_loader::sound_loader;
  std::unique_ptr<sound> load(const std::wstring& name) override;
};

}  // namespace krel
