/*
 * Copies a whole sample source into one DirectSound buffer and controls its playback. fill() has
 * to run before play(), since it makes the buffer; until it has succeeded the playback calls do
 * nothing and the getters return 0. Volumes pass through the device's static offset on their way
 * to the buffer. Pausing is kept here as a saved position, because DirectSound itself only knows
 * playing and stopped.
 */
#include "engine/platform/sound/static_sound_impl.h"

#include <algorithm>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "port/win32.h"

namespace krel {

static_sound_impl::static_sound_impl(sound_device* device, std::unique_ptr<sample_source> source, DWORD flags)
    : device_(device), source_(std::move(source)), flags_(flags) {}

static_sound_impl::~static_sound_impl() {
  if (buffer_) buffer_->Release();
}

void static_sound_impl::fill() {
  const WAVEFORMATEX* f = source_ ? source_->format() : nullptr;
  if (!f) return;
  // A buffer from an earlier fill is reused only when bits, channels and rate all match; otherwise
  // it is released and made anew below.
  if (buffer_) {
    WAVEFORMATEX current{};
    DWORD written = 0;
    if (FAILED(buffer_->GetFormat(&current, sizeof current, &written)) || current.wBitsPerSample != f->wBitsPerSample ||
        current.nChannels != f->nChannels || current.nSamplesPerSec != f->nSamplesPerSec) {
      buffer_->Release();
      buffer_ = nullptr;
    }
  }
  if (!buffer_) {
    // Length in samples times bytes per sample times channels: 22050 samples of 16-bit stereo take
    // 22050 x 2 x 2 = 88200 bytes. The 64-bit product lets the size check see a result too big for
    // an int.
    long long bytes = static_cast<long long>(source_->length(unit_samples)) * (f->wBitsPerSample / 8) * f->nChannels;
    if (bytes <= 0 || bytes > DSBSIZE_MAX) return;
    buffer_ = device_->create_buffer(static_cast<int>(f->nSamplesPerSec), f->wBitsPerSample, static_cast<int>(bytes),
                                     f->nChannels, flags_);
    if (!buffer_) {
      KREL_LOG(log_sound(), "Failed to create a sound buffer: " << f->nSamplesPerSec << " Hz, " << f->wBitsPerSample
                                                                << " bits, " << f->nChannels << " channels");
      return;
    }
  }
  void* region = nullptr;
  DWORD size = 0;
  // With the entire-buffer flag DirectSound ignores the byte count, and the lock comes back as a
  // single region.
  if (FAILED(buffer_->Lock(0, 0, &region, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return;
  auto* bytes = static_cast<unsigned char*>(region);
  DWORD done = 0;
  // A source may deliver in pieces, so reading goes on until the region is full or a read gives
  // nothing.
  while (done < size) {
    int got = source_->read(bytes + done, static_cast<int>(size - done));
    if (got <= 0) break;
    done += static_cast<DWORD>(got);
  }
  // What the source did not deliver is silence of the buffer's format.
  std::memset(bytes + done, silence_byte(*f), size - done);
  buffer_->Unlock(region, size, nullptr, 0);
}

void static_sound_impl::play() {
  if (!buffer_) return;
  DWORD status = 0;
  if (SUCCEEDED(buffer_->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST)) {
    KREL_LOG(log_sound(), "Buffer lost, restoring");
    for (int round = 0; round < 5; ++round) {
      if (buffer_->Restore() == DSERR_BUFFERLOST) Sleep(10);
      if (buffer_->Restore() != DSERR_BUFFERLOST) break;
    }
  }
  // This replaces an earlier volume with full volume plus the device's offset, so a caller's own
  // volume has to be set after play().
  set_volume(0);
  if (FAILED(buffer_->Play(0, 0, 0))) KREL_LOG(log_debug(), "static_sound_impl::play: Failed");
}

void static_sound_impl::stop() {
  if (!buffer_) return;
  buffer_->Stop();
  // Stop leaves the cursor where it is; without the rewind the next play() would go on from there.
  buffer_->SetCurrentPosition(0);
}

void static_sound_impl::pause(bool paused) {
  if (!buffer_) return;
  if (paused) {
    // A second pause must not overwrite the saved position, and a sound that is not playing has
    // nothing to save.
    if (pause_position_ >= 0 || !is_playing()) return;
    DWORD play = 0;
    if (FAILED(buffer_->GetCurrentPosition(&play, nullptr)) || FAILED(buffer_->Stop())) {
      KREL_LOG(log_sound(), "Failed to pause buffer");
      return;
    }
    // Position 0 is valid, so -1 stands for "not paused"; the 64-bit field holds both -1 and the
    // full DWORD range.
    pause_position_ = play;
  } else {
    if (pause_position_ < 0) return;
    if (FAILED(buffer_->SetCurrentPosition(static_cast<DWORD>(pause_position_))) || FAILED(buffer_->Play(0, 0, 0)))
      KREL_LOG(log_sound(), "Failed to unpause buffer");
    pause_position_ = -1;
  }
}

void static_sound_impl::restart() { throw_logic_error(L"Restarting on static sounds is not supported"); }

void static_sound_impl::set_looping(bool) { throw_logic_error(L"Looping static sounds is not supported"); }

// The result includes the device's offset, so passing it back to set_volume() would add the offset
// twice.
int static_sound_impl::get_volume() {
  LONG v = 0;
  if (!buffer_ || FAILED(buffer_->GetVolume(&v))) return 0;
  return v;
}

void static_sound_impl::set_volume(int volume) {
  if (!buffer_) return;
  // With an offset of -1294 a volume of -9000 sums to -10294 and is clamped to -10000.
  long long v = static_cast<long long>(volume) + device_->static_offset;
  buffer_->SetVolume(static_cast<LONG>(std::clamp<long long>(v, DSBVOLUME_MIN, DSBVOLUME_MAX)));
}

void static_sound_impl::set_pan(int pan) {
  if (buffer_) buffer_->SetPan(pan);
}

void static_sound_impl::set_frequency(int frequency) {
  if (buffer_) buffer_->SetFrequency(static_cast<DWORD>(frequency));
}

int static_sound_impl::get_status() {
  DWORD status = 0;
  if (!buffer_ || FAILED(buffer_->GetStatus(&status))) return 0;
  return static_cast<int>(status);
}

}  // namespace krel
