/*
 * Implements the DirectSound object on top of SDL audio. Opening a device name yields a shared
 * output, which pairs one SDL device with one mixer, and objects opened on the same name share it.
 * Buffers are created against that mixer, and SDL's audio thread pulls the mixed sound through
 * output::callback. The output closes its device when its last owner lets go.
 */
#include "dsound/direct_sound.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "dsound/sound_buffer.h"

namespace port::dsound {

// SDL counts these initialisations, so each successful one needs a matching quit before the
// subsystem stops.
bool audio_subsystem_up() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
void audio_subsystem_down() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

struct direct_sound::output {
  SDL_AudioDeviceID device = 0;
  std::shared_ptr<mixer> mix;

  // The callback holds a raw mixer pointer. Closing the device here, before the mix member is
  // destroyed, keeps that pointer valid for the last callback.
  ~output() {
    SDL_CloseAudioDevice(device);  // waits for a running callback
    audio_subsystem_down();
  }

  static void SDLCALL callback(void* user, Uint8* stream, int len) {
    mixer& m = *static_cast<mixer*>(user);
    // len is in bytes: 8192 bytes of stereo float is 1024 frames.
    auto frames = static_cast<DWORD>(len / static_cast<int>(sizeof(float) * m.channels()));
    bool manual;
    {
      std::lock_guard lock(m.mutex());
      manual = m.manual();
    }
    // In manual mode the device plays silence and the mixer is not advanced from here.
    if (manual) {
      std::memset(stream, 0, static_cast<size_t>(len));
      return;
    }
    m.render(reinterpret_cast<float*>(stream), frames);
  }

  static std::shared_ptr<output> open(const std::string& name) {
    static std::mutex registry_mutex;
    // Weak pointers let an unused output close, and its expired entry is replaced on the next
    // open. The map is allocated and never freed, so it outlives static destruction at exit.
    static auto* registry = new std::map<std::string, std::weak_ptr<output>>;
    // Held through the whole open, so two threads asking for the same name cannot both open it.
    std::lock_guard lock(registry_mutex);
    if (auto existing = (*registry)[name].lock()) return existing;
    if (!audio_subsystem_up()) return nullptr;
    auto out = std::make_shared<output>();
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &output::callback;
    SDL_AudioSpec have{};
    // The mix itself stays 44.1 kHz stereo float; SDL converts for the card.
    auto m = std::make_shared<mixer>(want.freq, want.channels);
    want.userdata = m.get();
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
      audio_subsystem_down();
      return nullptr;
    }
    out->device = id;
    out->mix = std::move(m);
    (*registry)[name] = out;
    // SDL opens devices paused; playback starts once the device and mixer are stored.
    SDL_PauseAudioDevice(id, 0);
    return out;
  }
};

HRESULT direct_sound::open(const char* device_name, direct_sound** out) {
  auto o = output::open(device_name ? device_name : "");
  if (!o) return DSERR_NODRIVER;
  auto* ds = new direct_sound;
  ds->output_ = std::move(o);
  *out = ds;
  return DS_OK;
}

direct_sound::~direct_sound() = default;

mixer& direct_sound::mix() { return *output_->mix; }

HRESULT direct_sound::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirectSound || riid == IID_IDirectSound8) {
    AddRef();
    *object = static_cast<IDirectSound8*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG direct_sound::AddRef() { return ++refs_; }

ULONG direct_sound::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT direct_sound::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) {
  if (outer) return DSERR_NOAGGREGATION;
  if (!desc || !buffer) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  // SetCooperativeLevel never stores 0, so 0 means no level has been chosen yet.
  if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
  sound_buffer* b = nullptr;
  HRESULT hr = sound_buffer::create(output_->mix, desc, &b);
  if (SUCCEEDED(hr)) *buffer = b;
  return hr;
}

HRESULT direct_sound::GetCaps(LPDSCAPS caps) {
  if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
  // Clears everything after dwSize, so capabilities not set below, such as hardware buffer counts,
  // read as zero.
  std::memset(reinterpret_cast<char*>(caps) + sizeof(DWORD), 0, sizeof(DSCAPS) - sizeof(DWORD));
  caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                  DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                  DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
  caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
  caps->dwPrimaryBuffers = 1;
  return DS_OK;
}

HRESULT direct_sound::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) {
  if (!original || !duplicate) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  sound_buffer* o = sound_buffer::from(original);
  // A buffer that sound_buffer::from does not accept is refused before duplication.
  if (!o) return DSERR_INVALIDPARAM;
  sound_buffer* d = nullptr;
  HRESULT hr = sound_buffer::duplicate(output_->mix, o, &d);
  if (SUCCEEDED(hr)) *duplicate = d;
  return hr;
}

HRESULT direct_sound::SetCooperativeLevel(HWND window, DWORD level) {
  if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  level_ = level;
  return DS_OK;
}

// Checks the cooperative level but has no memory to compact.
HRESULT direct_sound::Compact() { return level_ >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED; }

HRESULT direct_sound::GetSpeakerConfig(LPDWORD config) {
  if (!config) return DSERR_INVALIDPARAM;
  *config = speaker_config_;
  return DS_OK;
}

HRESULT direct_sound::SetSpeakerConfig(DWORD config) {
  // The value is kept for GetSpeakerConfig and does not alter the stereo mix here.
  speaker_config_ = config;
  return DS_OK;
}

HRESULT direct_sound::Initialize(LPCGUID) { return DSERR_ALREADYINITIALIZED; }

HRESULT direct_sound::VerifyCertification(LPDWORD certified) {
  if (!certified) return DSERR_INVALIDPARAM;
  *certified = DS_UNCERTIFIED;
  return DS_OK;
}

}  // namespace port::dsound
