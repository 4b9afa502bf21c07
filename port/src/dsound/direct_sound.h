#pragma once
// The DirectSound device. Each SDL output is opened once and shared by every
// DirectSound object made for it (some SDL drivers open a device only once).
#include <SDL.h>

#include <atomic>
#include <memory>

#include "dsound/mixer.h"
#include "port/dsound.h"

namespace port::dsound {

class direct_sound final : public IDirectSound8 {
 public:
  // Opens the named SDL output (null: the default one).
  static HRESULT open(const char* device_name, direct_sound** out);
  static direct_sound* from(IDirectSound8* s) { return dynamic_cast<direct_sound*>(s); }
  ~direct_sound();

  mixer& mix();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
  HRESULT GetCaps(LPDSCAPS caps) override;
  HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
  HRESULT Compact() override;
  HRESULT GetSpeakerConfig(LPDWORD config) override;
  HRESULT SetSpeakerConfig(DWORD config) override;
  HRESULT Initialize(LPCGUID device) override;
  HRESULT VerifyCertification(LPDWORD certified) override;

 private:
  direct_sound() = default;
  struct output;

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<output> output_;
  DWORD level_ = 0;
  DWORD speaker_config_ = DSSPEAKER_STEREO;
};

// SDL's audio subsystem, counted: true when it is up.
bool audio_subsystem_up();
void audio_subsystem_down();

}  // namespace port::dsound
