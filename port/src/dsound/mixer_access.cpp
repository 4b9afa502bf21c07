/*
 * Gives callers holding only an IDirectSound8 access to the mixer behind it: its format, a manual
 * clock, rendering on demand and capture. Each function finds the device through device_of and
 * answers DSERR_INVALIDPARAM for null or an object of another class. For render, set_manual_clock
 * must have been turned on first.
 */
#include "dsound/direct_sound.h"
#include "port/dsound_mixer.h"

namespace port::dsound {

namespace {
direct_sound* device_of(IDirectSound8* s) { return s ? direct_sound::from(s) : nullptr; }
}  // namespace

HRESULT get_mix_format(IDirectSound8* sound, mix_format* format) {
  auto* ds = device_of(sound);
  if (!ds || !format) return DSERR_INVALIDPARAM;
  format->rate = ds->mix().rate();
  format->channels = ds->mix().channels();
  return DS_OK;
}

HRESULT set_manual_clock(IDirectSound8* sound, bool manual) {
  auto* ds = device_of(sound);
  if (!ds) return DSERR_INVALIDPARAM;
  std::lock_guard lock(ds->mix().mutex());
  ds->mix().set_manual(manual);
  return DS_OK;
}

HRESULT render(IDirectSound8* sound, float* out, DWORD frames) {
  auto* ds = device_of(sound);
  if (!ds || (!out && frames)) return DSERR_INVALIDPARAM;
  {
    // The lock covers only the check and is released before mixer::render, which locks the same
    // non-recursive mutex and would otherwise deadlock.
    std::lock_guard lock(ds->mix().mutex());
    if (!ds->mix().manual()) return DSERR_INVALIDCALL;
  }
  ds->mix().render(out, frames);
  return DS_OK;
}

HRESULT start_capture(IDirectSound8* sound, DWORD max_frames) {
  auto* ds = device_of(sound);
  if (!ds) return DSERR_INVALIDPARAM;
  std::lock_guard lock(ds->mix().mutex());
  ds->mix().start_capture(max_frames);
  return DS_OK;
}

HRESULT take_capture(IDirectSound8* sound, std::vector<float>* samples) {
  auto* ds = device_of(sound);
  if (!ds || !samples) return DSERR_INVALIDPARAM;
  std::lock_guard lock(ds->mix().mutex());
  *samples = ds->mix().take_capture();
  return DS_OK;
}

}  // namespace port::dsound
