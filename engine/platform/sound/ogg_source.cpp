/*
 * Decodes an Ogg Vorbis file held in memory to 16-bit PCM. Both constructors lead to open, which
 * gives vorbisfile four callbacks over reader_; later calls go through file_, which fetches its
 * bytes with those callbacks. opened_ is set only after the stream and its format are accepted,
 * and until then the public methods return zero or null or do nothing.
 */
#include "engine/platform/sound/ogg_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"

namespace krel {

size_t ogg_source::read_callback(void* out, size_t size, size_t count, void* reader) {
  auto* r = static_cast<memory_reader*>(reader);
  if (size == 0 || !r->begin) return 0;
  long long left = std::max<long long>(0, (r->end - r->begin) - r->position);
  // Only whole items are delivered, as with fread. With 10 bytes left, size 4 and count 5, it
  // copies 8 bytes, returns 2 and leaves 2 bytes unread.
  long long want = static_cast<long long>(std::min<size_t>(count, static_cast<size_t>(left) / size)) * size;
  long long n = std::min(want, left);
  if (n <= 0) return 0;
  std::memcpy(out, r->begin + r->position, static_cast<size_t>(n));
  r->position += n;
  return static_cast<size_t>(n) / size;
}

int ogg_source::seek_callback(void* reader, ogg_int64_t offset, int whence) {
  auto* r = static_cast<memory_reader*>(reader);
  const long long size = r->end - r->begin;
  long long target;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = r->position + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  // Never outside the data, so a later read cannot run off its ends.
  r->position = std::clamp<long long>(target, 0, size);
  // vorbisfile takes -1 as failure and other values as success, so returning the position is fine.
  // In 100 bytes, a SEEK_SET to 150 lands on 100.
  return static_cast<int>(r->position);
}

int ogg_source::close_callback(void* reader) {
  auto* r = static_cast<memory_reader*>(reader);
  r->blob.reset();
  // With begin null, a later read_callback returns 0 and does not touch the released bytes.
  r->begin = r->end = nullptr;
  r->position = 0;
  return 1;
}

// vorbisfile seeks to the end and then asks here to learn the file's length.
long ogg_source::tell_callback(void* reader) { return static_cast<long>(static_cast<memory_reader*>(reader)->position); }

ogg_source::ogg_source(const std::wstring& name) {
  data_blob_ptr blob = open_data_file(name, false);
  if (!blob || !blob->is_valid()) {
    KREL_LOG(log_sound(), "Failed to open Ogg Vorbis file '" << log_wide(name) << "'");
    return;
  }
  open(std::move(blob));
  if (!opened_) KREL_LOG(log_sound(), "Not an Ogg Vorbis file: '" << log_wide(name) << "'");
}

ogg_source::ogg_source(data_blob_ptr blob) {
  if (blob && blob->is_valid()) open(std::move(blob));
}

void ogg_source::open(data_blob_ptr blob) {
  // The range is taken before the blob is moved away. Its pointers stay valid because reader_
  // holds the blob.
  byte_range range = blob->range();
  reader_.blob = std::move(blob);
  reader_.begin = range.first;
  reader_.end = range.second;
  reader_.position = 0;
  ov_callbacks callbacks{read_callback, seek_callback, close_callback, tell_callback};
  if (ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) != 0) {
    // A failed open does not call the close callback, so the reader is emptied by hand. After a
    // successful open, ov_clear does it.
    close_callback(&reader_);
    return;
  }
  vorbis_info* info = ov_info(&file_, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) {
    ov_clear(&file_);
    return;
  }
  format_.wFormatTag = WAVE_FORMAT_PCM;
  format_.nChannels = static_cast<WORD>(info->channels);
  format_.nSamplesPerSec = static_cast<DWORD>(info->rate);
  format_.wBitsPerSample = 16;
  // Two bytes per sample and channel: stereo at 44100 Hz gives blocks of 4 bytes and 176400 bytes
  // per second.
  format_.nBlockAlign = static_cast<WORD>(info->channels * 2);
  format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
  format_.cbSize = 0;
  opened_ = true;
}

ogg_source::~ogg_source() {
  if (opened_) ov_clear(&file_);
}

int ogg_source::length(int unit) {
  if (!opened_) return 0;
  if (unit == unit_samples) return static_cast<int>(ov_pcm_total(&file_, -1));
  // vorbisfile counts time in seconds, so 2.5 becomes 2500; seek divides by 1000 for the way back.
  if (unit == unit_milliseconds) return static_cast<int>(ov_time_total(&file_, -1) * 1000.0);
  return 0;
}

void ogg_source::seek(int position, int unit) {
  if (!opened_) return;
  if (unit == unit_samples)
    ov_pcm_seek(&file_, position);
  else if (unit == unit_milliseconds)
    ov_time_seek(&file_, position / 1000.0);
}

int ogg_source::tell(int unit) {
  if (!opened_) return 0;
  if (unit == unit_samples) return static_cast<int>(ov_pcm_tell(&file_));
  if (unit == unit_milliseconds) return static_cast<int>(ov_time_tell(&file_) * 1000.0);
  return 0;
}

int ogg_source::read(void* buffer, int bytes) {
  if (!opened_ || bytes <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int done = 0;
  int section = 0;
  while (done < bytes) {
    // One call decodes at most a packet's worth, so the loop goes on until the buffer is full or
    // the data ends. The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. Only
    // whole frames are written: a stereo request for 10 bytes yields at most 8.
    long got = ov_read(&file_, out + done, bytes - done, 0, 2, 1, &section);
    if (got <= 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

}  // namespace krel
