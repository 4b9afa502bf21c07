/*
 * Records the outputs DirectSound reports, opens the primary one on demand and makes secondary
 * buffers on it. The list's constructor runs the enumeration, primary_device() later creates the
 * DirectSound object, and sounds then ask the resulting device for buffers. When creation fails
 * the device still exists with a null DirectSound pointer, which create_buffer() answers with
 * null. The list owns the devices and releases their DirectSound objects, so it must outlive
 * everything that holds a device pointer.
 */
#include "engine/platform/sound/sound_device.h"

#include <cmath>

namespace krel {

sound_device::sound_device(IDirectSound8* ds) : direct_sound(ds) {
  caps.dwSize = sizeof(DSCAPS);
  if (direct_sound) direct_sound->GetCaps(&caps);
}

IDirectSoundBuffer8* sound_device::create_buffer(int sample_rate, int bits_per_sample, int bytes, int channels,
                                                 DWORD flags) const {
  if (!direct_sound) return nullptr;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = static_cast<DWORD>(sample_rate);
  // A block is one sample for every channel: 2 channels of 16 bits give 4 bytes, and at 44100 Hz
  // 176400 bytes a second.
  format.nBlockAlign = static_cast<WORD>(channels * bits_per_sample / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  format.wBitsPerSample = static_cast<WORD>(bits_per_sample);
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(DSBUFFERDESC);
  desc.dwFlags = flags;
  desc.dwBufferBytes = static_cast<DWORD>(bytes);
  desc.lpwfxFormat = bytes == 0 ? nullptr : &format;
  IDirectSoundBuffer* first = nullptr;
  if (FAILED(direct_sound->CreateSoundBuffer(&desc, &first, nullptr)) || !first) return nullptr;
  IDirectSoundBuffer8* buffer = nullptr;
  // The query takes a reference of its own, so the first interface is released whether or not it
  // succeeds.
  if (FAILED(first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer)))) buffer = nullptr;
  first->Release();
  return buffer;
}

// The cast cuts towards zero: 0.5 gives about 0.87055, so -1294.49 becomes -1294.
int volume_to_attenuation(float volume) {
  return static_cast<int>(std::pow(static_cast<double>(volume), static_cast<double>(0.2f)) * 10000.0 - 10000.0);
}

namespace {

struct enumeration {
  std::vector<sound_device_list::record>* records;
};

BOOL CALLBACK add_output(LPGUID guid, LPCWSTR description, LPCWSTR module, LPVOID context) {
  auto* records = static_cast<std::vector<sound_device_list::record>*>(context);
  sound_device_list::record r;
  // DirectSound reports the primary output with a null GUID; the record then keeps a zeroed one.
  r.primary = guid == nullptr;
  if (guid) r.guid = *guid;
  if (description) r.description = description;
  if (module) r.module = module;
  records->push_back(std::move(r));
  // TRUE asks for the next output; FALSE would end the enumeration.
  return TRUE;
}

}  // namespace

sound_device_list::sound_device_list() : sound_device_list(DirectSoundEnumerateW, DirectSoundCreate8) {}

sound_device_list::sound_device_list(const enumerate_function& enumerate, create_function create)
    : create_(std::move(create)) {
  enumerate(add_output, &records_);
}

sound_device_list::~sound_device_list() {
  for (auto& r : records_) {
    if (!r.device) continue;
    if (r.device->direct_sound) r.device->direct_sound->Release();
    r.device.reset();
  }
}

sound_device* sound_device_list::primary_device(HWND window) {
  for (auto& r : records_) {
    if (!r.primary) continue;
    // A failed creation is kept too, as a device without DirectSound, so later calls return it
    // without trying again. The window matters only on the call that creates the device.
    if (!r.device) {
      IDirectSound8* ds = nullptr;
      if (SUCCEEDED(create_(nullptr, &ds, nullptr)) && ds) {
        ds->SetCooperativeLevel(window, DSSCL_PRIORITY);
      } else {
        ds = nullptr;
      }
      r.device = std::make_unique<sound_device>(ds);
    }
    return r.device.get();
  }
  return nullptr;
}

}  // namespace krel
