#pragma once
// The program's DirectSound output. Start-up enumerates the outputs, takes
// the primary one for the main window and stores the player's two volumes
// in it as attenuation offsets that every sound adds to its own volume.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/dsound.h"

namespace krel {

class sound_device {
 public:
  // Without DirectSound every sound made for the device is silent.
  explicit sound_device(IDirectSound8* direct_sound);

  // A secondary PCM buffer, or null (no DirectSound, or DirectSound refused).
  IDirectSoundBuffer8* create_buffer(int sample_rate, int bits_per_sample, int bytes, int channels,
                                     DWORD flags) const;

  int static_offset = 0;
  int streaming_offset = 0;
  DSCAPS caps{};
  IDirectSound8* direct_sound = nullptr;  // released by the device list
};

// pow(v, 0.2) x 10000 - 10000 in hundredths of a decibel: 1 gives 0, 0 gives
// -10000. Not clamped; the sounds clamp the sum with their own volume.
int volume_to_attenuation(float volume);

class sound_device_list {
 public:
  struct record {
    bool primary = false;
    GUID guid{};
    std::wstring description;
    std::wstring module;
    std::unique_ptr<sound_device> device;
  };
  using enumerate_function = std::function<HRESULT(LPDSENUMCALLBACKW, LPVOID)>;
  using create_function = std::function<HRESULT(LPCGUID, LPDIRECTSOUND8*, LPUNKNOWN)>;

  sound_device_list();
  // For tests: another enumeration and creation.
  sound_device_list(const enumerate_function& enumerate, create_function create);
  ~sound_device_list();
  sound_device_list(const sound_device_list&) = delete;
  sound_device_list& operator=(const sound_device_list&) = delete;

  // The device of the primary output, made on the first call; null when no
  // primary output was reported.
  sound_device* primary_device(HWND window);

  const std::vector<record>& records() const { return records_; }

 private:
  std::vector<record> records_;
  create_function create_;
};

}  // namespace krel
