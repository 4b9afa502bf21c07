// Enumeration and creation of DirectSound devices. SDL names its outputs;
// each gets a stable GUID made from its name so a chosen device can be
// opened again by GUID.
#include <SDL.h>

#include <string>
#include <vector>

#include "dsound/direct_sound.h"
#include "port/text.h"

const IID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};
const IID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};
const GUID DSDEVID_DefaultPlayback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID DSDEVID_DefaultVoicePlayback = {
    0xDEF00002, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DS3DALG_DEFAULT = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

// The result depends only on the bytes of the name, so an output keeps its GUID from one run to
// the next while SDL reports the same name, and outputs with equal names share one GUID.
GUID guid_for_name(const std::string& name) {
  // Two FNV-1a hashes of the name fill the GUID; the first word marks ours.
  std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (unsigned char c : name) {
    a = (a ^ c) * 0x100000001b3ull;
    b = (b ^ c) * 0x100000001b3ull + 1;
  }
  GUID g{};
  g.Data1 = 0x6b72656c;
  g.Data2 = static_cast<WORD>(a);
  g.Data3 = static_cast<WORD>(a >> 16);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(b >> (8 * i));
  return g;
}

// The audio subsystem must be up. The 0 asks for playback devices, a count of -1 (list unknown)
// gives an empty result, and the names are copied because later SDL calls may invalidate its own
// strings.
std::vector<std::string> output_names() {
  std::vector<std::string> names;
  int n = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < n; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  return names;
}

}  // namespace

HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, LPVOID context) {
  if (!callback) return DSERR_INVALIDPARAM;
  // With no audio subsystem the call still succeeds, but the callback never runs.
  if (!port::dsound::audio_subsystem_up()) return DS_OK;
  std::vector<std::string> names = output_names();
  port::dsound::audio_subsystem_down();

  // The default output goes first with a null GUID, which DirectSoundCreate8 takes back as the
  // default. A FALSE from the callback ends the enumeration.
  if (!callback(nullptr, L"Primary Sound Driver", L"", context)) return DS_OK;
  for (const auto& name : names) {
    GUID g = guid_for_name(name);
    std::wstring description = port::utf8_to_utf16(name);
    if (!callback(&g, description.c_str(), L"sdl", context)) break;
  }
  return DS_OK;
}

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* sound, LPUNKNOWN outer) {
  if (!sound) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  std::string name;
  bool by_name = false;
  // Null, GUID_NULL and the two default IDs skip the search and open the default output.
  if (device && !(*device == GUID_NULL) && !(*device == DSDEVID_DefaultPlayback) &&
      !(*device == DSDEVID_DefaultVoicePlayback)) {
    if (!port::dsound::audio_subsystem_up()) return DSERR_NODRIVER;
    // A hash cannot be turned back into a name, so the current outputs are hashed again and
    // compared.
    for (const auto& n : output_names())
      if (guid_for_name(n) == *device) {
        name = n;
        by_name = true;
      }
    port::dsound::audio_subsystem_down();
    // An output that has gone since it was enumerated is an error, not a switch to the default
    // one.
    if (!by_name) return DSERR_NODRIVER;
  }
  port::dsound::direct_sound* ds = nullptr;
  HRESULT hr = port::dsound::direct_sound::open(by_name ? name.c_str() : nullptr, &ds);
  if (SUCCEEDED(hr)) *sound = ds;
  return hr;
}
