/*
 * Implements a secondary buffer as a thin layer over one mixer voice. create or duplicate fills in
 * a voice, and the constructor hands it to the mixer, which reads it during each render until the
 * destructor removes it. Calls that touch the changing playback state take the mixer's mutex,
 * while the format, size and flags are fixed at creation and read without it. Sample data goes in
 * through Lock, which copies into staging_, and Unlock, which copies back through write_back.
 */
#include "dsound/sound_buffer.h"

#include <algorithm>
#include <cstring>

namespace port::dsound {

// Only mono or stereo PCM of 8 or 16 bits passes, which are the layouts the mixer's sample reader
// can decode.
HRESULT check_buffer_format(const WAVEFORMATEX* f) {
  if (!f) return DSERR_INVALIDPARAM;
  if (f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  if (f->nChannels != 1 && f->nChannels != 2) return DSERR_BADFORMAT;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return DSERR_BADFORMAT;
  if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs a block of
  // 4 and 176400 bytes per second.
  if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return DSERR_INVALIDPARAM;
  if (f->nAvgBytesPerSec != f->nSamplesPerSec * f->nBlockAlign) return DSERR_INVALIDPARAM;
  return DS_OK;
}

// Holding the mixer by shared_ptr keeps it alive at least until the destructor has removed the
// voice.
sound_buffer::sound_buffer(std::shared_ptr<mixer> m, std::shared_ptr<voice> v)
    : mixer_(std::move(m)), voice_(std::move(v)) {
  mixer_->add(voice_);
}

sound_buffer::~sound_buffer() { mixer_->remove(voice_.get()); }

HRESULT sound_buffer::create(const std::shared_ptr<mixer>& m, LPCDSBUFFERDESC desc, sound_buffer** out) {
  if (!desc || !out) return DSERR_INVALIDPARAM;
  // Callers built against the older, shorter descriptor are accepted too; the code below reads
  // only members both layouts have.
  if (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != sizeof(DSBUFFERDESC1)) return DSERR_INVALIDPARAM;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
  if (desc->dwFlags & (DSBCAPS_CTRL3D | DSBCAPS_CTRLFX)) return DSERR_CONTROLUNAVAIL;
  // A buffer cannot be demanded in hardware and at the same time in software or with its location
  // deferred.
  if ((desc->dwFlags & DSBCAPS_LOCHARDWARE) && (desc->dwFlags & (DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER)))
    return DSERR_INVALIDPARAM;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  HRESULT hr = check_buffer_format(desc->lpwfxFormat);
  if (FAILED(hr)) return hr;
  const WAVEFORMATEX& f = *desc->lpwfxFormat;

  auto v = std::make_shared<voice>();
  v->channels = f.nChannels;
  v->bits = f.wBitsPerSample;
  v->block = f.nBlockAlign;
  v->bytes = desc->dwBufferBytes;
  // Rounds down, so with 4-byte frames a 1002-byte buffer plays 250 frames and its last 2 bytes
  // are never heard.
  v->frames = desc->dwBufferBytes / v->block;
  v->base_rate = v->frequency = f.nSamplesPerSec;
  v->flags = desc->dwFlags;
  try {
    // Silence of the format: 8-bit samples are unsigned around 128.
    v->data = std::make_shared<std::vector<std::uint8_t>>(desc->dwBufferBytes, f.wBitsPerSample == 8 ? 0x80 : 0);
    *out = new sound_buffer(m, std::move(v));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  return DS_OK;
}

// Format, rate, volume and pan are copied, but position and play state keep their defaults, so the
// duplicate starts stopped at frame 0. The sample vector is shared, so bytes unlocked through one
// buffer are heard through both.
HRESULT sound_buffer::duplicate(const std::shared_ptr<mixer>& m, sound_buffer* original, sound_buffer** out) {
  if (!original || !out) return DSERR_INVALIDPARAM;
  auto v = std::make_shared<voice>();
  {
    // The original's volume, pan and frequency may change on another thread. The lock must end
    // before the new buffer is constructed, because mixer::add takes the same mutex.
    std::lock_guard lock(m->mutex());
    const voice& o = *original->voice_;
    v->channels = o.channels;
    v->bits = o.bits;
    v->block = o.block;
    v->bytes = o.bytes;
    v->frames = o.frames;
    v->base_rate = o.base_rate;
    v->frequency = o.frequency;
    v->flags = o.flags;
    v->volume = o.volume;
    v->pan = o.pan;
    v->data = o.data;
  }
  *out = new sound_buffer(m, std::move(v));
  return DS_OK;
}

sound_buffer* sound_buffer::from(IDirectSoundBuffer* b) { return dynamic_cast<sound_buffer*>(b); }

HRESULT sound_buffer::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer || riid == IID_IDirectSoundBuffer8) {
    AddRef();
    *object = static_cast<IDirectSoundBuffer8*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG sound_buffer::AddRef() { return ++refs_; }

// The count is kept in a local because the object may be gone by the return. The final release
// runs the destructor, which takes the mixer's mutex, so it must not happen with that mutex held.
ULONG sound_buffer::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT sound_buffer::GetCaps(LPDSBCAPS caps) {
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  // Whatever location was asked for, the buffer is reported as a software one, since the mixer
  // plays it.
  caps->dwFlags = (voice_->flags & ~(DSBCAPS_LOCHARDWARE | DSBCAPS_LOCDEFER)) | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = voice_->bytes;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT sound_buffer::GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) {
  std::lock_guard lock(mixer_->mutex());
  mixer_->cursors(*voice_, play_cursor, write_cursor);
  return DS_OK;
}

// A null format asks only for the size needed. The rate reported is the creation rate, not one set
// later by SetFrequency.
HRESULT sound_buffer::GetFormat(LPWAVEFORMATEX format, DWORD size_allocated, LPDWORD size_written) {
  if (!format && !size_written) return DSERR_INVALIDPARAM;
  if (!format) {
    *size_written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(voice_->channels);
  f.nSamplesPerSec = voice_->base_rate;
  f.nBlockAlign = static_cast<WORD>(voice_->block);
  f.nAvgBytesPerSec = voice_->base_rate * voice_->block;
  f.wBitsPerSample = static_cast<WORD>(voice_->bits);
  f.cbSize = 0;
  DWORD n = std::min<DWORD>(size_allocated, sizeof(WAVEFORMATEX));
  // The first 16 bytes hold everything but cbSize, so a caller with the shorter PCM structure is
  // still served.
  if (n < 16) return DSERR_INVALIDPARAM;
  std::memcpy(format, &f, n);
  if (size_written) *size_written = n;
  return DS_OK;
}

HRESULT sound_buffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(mixer_->mutex());
  *volume = voice_->volume;
  return DS_OK;
}

HRESULT sound_buffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(mixer_->mutex());
  *pan = voice_->pan;
  return DS_OK;
}

HRESULT sound_buffer::GetFrequency(LPDWORD frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  std::lock_guard lock(mixer_->mutex());
  *frequency = voice_->frequency;
  return DS_OK;
}

HRESULT sound_buffer::GetStatus(LPDWORD status) {
  if (!status) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  DWORD s = DSBSTATUS_LOCSOFTWARE;
  if (voice_->playing) s |= DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
  *status = voice_->playing ? s : 0;
  return DS_OK;
}

HRESULT sound_buffer::Initialize(IDirectSound*, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }

// A range that runs past the end wraps to the start: with 1000 bytes, offset 900 and length 300
// give 100 bytes at 900 and 200 at 0.
HRESULT sound_buffer::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                           LPDWORD bytes2, DWORD flags) {
  if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
  const DWORD size = voice_->bytes;
  std::lock_guard lock(mixer_->mutex());
  // The caller's offset is replaced by the write cursor. The mutex is already held here, as
  // cursors requires.
  if (flags & DSBLOCK_FROMWRITECURSOR) mixer_->cursors(*voice_, nullptr, &offset);
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  DWORD first = std::min(bytes, size - offset);
  // Without both second out-parameters the wrapped part is not locked, and the caller sees the
  // shorter length in bytes1.
  DWORD second = (ptr2 && bytes2) ? bytes - first : 0;
  try {
    // staging_ is either empty or full size, so this never moves memory that an outstanding lock
    // points into.
    if (staging_.size() != size) staging_.resize(size);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  const auto& data = *voice_->data;
  // The current samples are copied in first, so bytes the application leaves untouched go back
  // unchanged on Unlock.
  std::memcpy(staging_.data() + offset, data.data() + offset, first);
  if (second) std::memcpy(staging_.data(), data.data(), second);
  locks_.push_back({offset, first});
  if (second) locks_.push_back({0, second});
  *ptr1 = staging_.data() + offset;
  *bytes1 = first;
  if (ptr2) *ptr2 = second ? staging_.data() : nullptr;
  if (bytes2) *bytes2 = second;
  return DS_OK;
}

// The mixer's mutex must be held. A span is recognised by its start address, so the pointer must
// be exactly the one Lock returned, and the length is cut to what was locked. Each span can be
// written back once.
bool sound_buffer::write_back(LPVOID ptr, DWORD bytes) {
  auto* p = static_cast<std::uint8_t*>(ptr);
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    if (staging_.data() + it->offset != p) continue;
    DWORD n = std::min(bytes, it->bytes);
    std::memcpy(voice_->data->data() + it->offset, p, n);
    locks_.erase(it);
    return true;
  }
  return false;
}

HRESULT sound_buffer::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
  if (!ptr1) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  if (!write_back(ptr1, bytes1)) return DSERR_INVALIDPARAM;
  if (ptr2 && !write_back(ptr2, bytes2)) return DSERR_INVALIDPARAM;
  // A one-time fill of the whole buffer does not need the copy any more.
  if (locks_.empty() && bytes1 == voice_->bytes) std::vector<std::uint8_t>().swap(staging_);
  return DS_OK;
}

HRESULT sound_buffer::Play(DWORD reserved1, DWORD, DWORD flags) {
  if (reserved1 != 0 || (flags & ~DSBPLAY_LOOPING & ~0x3Eu)) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  // A stopped buffer drops its old mix record, which would give a wrong play cursor. One already
  // playing keeps its record and position, and only its looping flag changes.
  if (!voice_->playing) voice_->mixed = false;
  voice_->playing = true;
  return DS_OK;
}

HRESULT sound_buffer::SetCurrentPosition(DWORD position) {
  std::lock_guard lock(mixer_->mutex());
  if (position >= voice_->bytes) return DSERR_INVALIDPARAM;
  // Rounds down to a whole frame: byte 1003 with 4-byte frames becomes frame 250.
  voice_->position = static_cast<std::uint64_t>(position / voice_->block) << 32;
  // Without this, cursors would go on estimating from the span mixed before the jump.
  voice_->mixed = false;
  return DS_OK;
}

HRESULT sound_buffer::SetFormat(LPCWAVEFORMATEX) { return DSERR_INVALIDCALL; }

HRESULT sound_buffer::SetVolume(LONG volume) {
  if (!(voice_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  // Values out of range are refused rather than clamped, and the old volume stays.
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  voice_->volume = volume;
  return DS_OK;
}

HRESULT sound_buffer::SetPan(LONG pan) {
  if (!(voice_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  voice_->pan = pan;
  return DS_OK;
}

HRESULT sound_buffer::SetFrequency(DWORD frequency) {
  if (!(voice_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // The special value must be replaced before the range check, which would reject it.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_->base_rate;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mixer_->mutex());
  voice_->frequency = frequency;
  voice_->mixed = false;
  return DS_OK;
}

HRESULT sound_buffer::Stop() {
  std::lock_guard lock(mixer_->mutex());
  // Stopping keeps the position, as a pause.
  if (voice_->playing) {
    DWORD play = 0;
    mixer_->cursors(*voice_, &play, nullptr);
    // The mixer runs ahead of what is heard, so the position goes back to the play cursor: mixed
    // up to frame 5000 but heard to 4600, the next Play resumes at 4600.
    voice_->position = static_cast<std::uint64_t>(play / voice_->block) << 32;
  }
  voice_->playing = false;
  voice_->mixed = false;
  return DS_OK;
}

// The samples live in ordinary process memory and cannot be lost, so there is nothing to restore.
HRESULT sound_buffer::Restore() { return DS_OK; }

HRESULT sound_buffer::SetFX(DWORD count, LPDSEFFECTDESC, LPDWORD) {
  // create refuses DSBCAPS_CTRLFX and duplicate copies the flags, so buffers made by either stop
  // here.
  if (!(voice_->flags & DSBCAPS_CTRLFX)) return DSERR_CONTROLUNAVAIL;
  return count == 0 ? DS_OK : DSERR_FXUNAVAILABLE;
}

HRESULT sound_buffer::AcquireResources(DWORD, DWORD, LPDWORD) {
  return (voice_->flags & DSBCAPS_LOCDEFER) ? DS_OK : DSERR_INVALIDCALL;
}

HRESULT sound_buffer::GetObjectInPath(REFGUID, DWORD, REFGUID, LPVOID* out) {
  if (out) *out = nullptr;
  return DSERR_OBJECTNOTFOUND;
}

}  // namespace port::dsound
