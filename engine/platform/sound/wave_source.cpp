/*
 * Serves a WAVE file's PCM bytes, opening the file in whichever call needs it first, since the
 * methods all pass through ensure_open. That attempt happens once: if it fails, length and read
 * answer 0 and format answers null from then on. The usable format is a private copy in format_,
 * while file_ keeps the read position that seek resets.
 */
#include "engine/platform/sound/wave_source.h"

#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"

namespace krel {

wave_source::wave_source(std::wstring name) : name_(std::move(name)) {}

bool wave_source::ensure_open() {
  if (opened_) return has_format_;
  // Set before the attempt, so a failed open is neither repeated nor logged again.
  opened_ = true;
  file_ = std::make_unique<wave_file>();
  if (FAILED(file_->open(name_))) {
    KREL_LOG(log_sound(), "Failed to open WAVE file '" << log_wide(name_) << "'");
    file_.reset();
    return false;
  }
  const WAVEFORMATEX* f = file_->format();
  // Below 8 bits or without channels the sizes divide by zero; other codings
  // than PCM would reach the PCM buffer as noise.
  if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels == 0 || f->wBitsPerSample < 8 || f->wBitsPerSample % 8 != 0) {
    KREL_LOG(log_sound(), "Unsupported WAVE format in '" << log_wide(name_) << "': tag " << f->wFormatTag << ", "
                                                       << f->nChannels << " channels, " << f->wBitsPerSample
                                                       << " bits");
    file_.reset();
    return false;
  }
  // The first 16 bytes are the fields before cbSize, which is then zeroed because PCM has no extra
  // data.
  std::memcpy(&format_, f, 16);
  format_.cbSize = 0;
  has_format_ = true;
  return true;
}

int wave_source::length(int unit) {
  if (!ensure_open() || unit != unit_samples) return 0;
  // With 88200 data bytes of 16-bit stereo, 88200 / (2 * 2) gives 22050 samples.
  return static_cast<int>(file_->data_size() / (format_.wBitsPerSample / 8 * format_.nChannels));
}

const WAVEFORMATEX* wave_source::format() { return ensure_open() ? &format_ : nullptr; }

void wave_source::seek(int position, int) {
  if (position != 0) throw_logic_error(L"Unable to seek to arbitraty position. Only start of stream is supported");
  if (ensure_open()) file_->reset_to_data();
}

int wave_source::tell(int) {
  ensure_open();
  return 0;
}

int wave_source::read(void* buffer, int bytes) {
  if (!ensure_open() || bytes <= 0) return 0;
  DWORD count = 0;
  // A failed read that still delivered bytes returns them; -1 needs a failure with nothing read.
  if (FAILED(file_->read(static_cast<DWORD>(bytes), static_cast<std::uint8_t*>(buffer), &count)) && count == 0)
    return -1;
  return static_cast<int>(count);
}

}  // namespace krel
