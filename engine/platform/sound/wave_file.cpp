/*
 * Parses a RIFF WAVE image in memory and hands out its sample data in pieces. open() fetches the
 * bytes and passes them to open_memory(), which reads the format and then moves to the data chunk;
 * read() goes on from there until the chunk is used up, and reset_to_data() starts it over. The
 * multimedia handle works directly on the caller's bytes, so open() keeps the blob for as long as
 * the handle is open.
 */
#include "engine/platform/sound/wave_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/vfs/file_openers.h"

namespace krel {

HRESULT wave_file::open(const std::wstring& name) {
  close();
  blob_ = open_data_file(name, false);
  if (!blob_ || !blob_->is_valid()) {
    blob_.reset();
    return E_FAIL;
  }
  byte_range r = blob_->range();
  HRESULT hr = open_memory(r.first, r.second);
  if (FAILED(hr)) blob_.reset();
  return hr;
}

HRESULT wave_file::open_memory(const std::uint8_t* begin, const std::uint8_t* end) {
  // Only the old handle is closed here; close() would also drop the blob that open() has just
  // stored and whose bytes are being passed in.
  if (mmio_) {
    mmioClose(mmio_, 0);
    mmio_ = nullptr;
  }
  format_.clear();
  // The multimedia interface takes the length as a signed 32-bit value, hence the upper limit.
  if (!begin || end <= begin || end - begin > 0x7FFFFFFF) return E_FAIL;
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(begin));
  info.cchBuffer = static_cast<LONG>(end - begin);
  file_size_ = static_cast<DWORD>(end - begin);
  mmio_ = mmioOpenW(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
  if (!mmio_) return E_FAIL;
  if (FAILED(read_format()) || FAILED(reset_to_data())) {
    mmioClose(mmio_, 0);
    mmio_ = nullptr;
    format_.clear();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT wave_file::read_format() {
  riff_ = {};
  riff_.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(mmio_, &riff_, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return E_FAIL;
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(mmio_, &fmt, &riff_, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
  // The 16 bytes are the part that every format chunk has, up to the bits per sample.
  if (fmt.cksize < 16) return E_FAIL;
  std::uint8_t head[16];
  if (mmioRead(mmio_, reinterpret_cast<HPSTR>(head), 16) != 16) return E_FAIL;
  WORD tag = static_cast<WORD>(head[0] | (head[1] << 8));
  WORD extra = 0;
  // A PCM chunk may end after those 16 bytes, so the count of extra bytes is read only for other
  // formats and must fit inside the chunk.
  if (tag != WAVE_FORMAT_PCM) {
    std::uint8_t size[2];
    if (fmt.cksize < 18 || mmioRead(mmio_, reinterpret_cast<HPSTR>(size), 2) != 2) return E_FAIL;
    extra = static_cast<WORD>(size[0] | (size[1] << 8));
    if (18u + extra > fmt.cksize) return E_FAIL;
  }
  // Storing at least 18 bytes lets format() present them as a WAVEFORMATEX even for a 16-byte PCM
  // chunk, with an extra size of 0. A format with 32 extra bytes takes 50.
  format_.assign(18 + extra, 0);
  std::memcpy(format_.data(), head, 16);
  format_[16] = static_cast<std::uint8_t>(extra);
  format_[17] = static_cast<std::uint8_t>(extra >> 8);
  if (extra && mmioRead(mmio_, reinterpret_cast<HPSTR>(format_.data() + 18), extra) != extra) return E_FAIL;
  if (mmioAscend(mmio_, &fmt, 0) != MMSYSERR_NOERROR) return E_FAIL;
  return S_OK;
}

HRESULT wave_file::reset_to_data() {
  if (!mmio_) return E_FAIL;
  // The RIFF chunk's data begins with the four-byte form type; the subchunks follow it. Searching
  // from there makes a rewind work from any position.
  if (mmioSeek(mmio_, static_cast<LONG>(riff_.dwDataOffset + 4), SEEK_SET) == -1) return E_FAIL;
  data_ = {};
  data_.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(mmio_, &data_, &riff_, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
  // A file cut short holds less than its data chunk claims.
  data_size_ = std::min<DWORD>(data_.cksize, file_size_ - data_.dwDataOffset);
  remaining_ = data_size_;
  return S_OK;
}

HRESULT wave_file::read(DWORD bytes, std::uint8_t* buffer, DWORD* count) {
  if (count) *count = 0;
  if (!mmio_ || !buffer) return E_FAIL;
  // At the end of the data this becomes 0, and the call succeeds with a count of 0.
  bytes = std::min(bytes, remaining_);
  remaining_ -= bytes;
  // Copies straight out of the multimedia buffer: the info structure is a local copy of the
  // position, mmioAdvance moves on when it is used up, and mmioSetInfo has to hand the position
  // back or the next read would start at the old place.
  MMIOINFO info{};
  if (mmioGetInfo(mmio_, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
  DWORD done = 0;
  while (done < bytes) {
    if (info.pchNext == info.pchEndRead) {
      if (mmioAdvance(mmio_, &info, MMIO_READ) != MMSYSERR_NOERROR || info.pchNext == info.pchEndRead) {
        mmioSetInfo(mmio_, &info, 0);
        if (count) *count = done;
        return E_FAIL;
      }
    }
    DWORD n = std::min<DWORD>(bytes - done, static_cast<DWORD>(info.pchEndRead - info.pchNext));
    std::memcpy(buffer + done, info.pchNext, n);
    info.pchNext += n;
    done += n;
  }
  if (mmioSetInfo(mmio_, &info, 0) != MMSYSERR_NOERROR) return E_FAIL;
  if (count) *count = done;
  return S_OK;
}

void wave_file::close() {
  // The handle reads from the blob's memory, so it is closed before the blob is let go.
  if (mmio_) mmioClose(mmio_, 0);
  mmio_ = nullptr;
  blob_.reset();
}

}  // namespace krel
