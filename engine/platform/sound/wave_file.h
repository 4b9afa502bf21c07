#pragma once
// A RIFF WAVE file read through the multimedia file functions. The bytes
// come from the virtual file system (data.pak or the loose folders), so a
// sound is found wherever the rest of the content is.
#include <string>
#include <vector>

#include "engine/core/data/data_blob.h"
#include "port/mmsystem.h"
#include "port/win32/types.h"

namespace krel {

class wave_file {
 public:
  wave_file() = default;
  ~wave_file() { close(); }
  wave_file(const wave_file&) = delete;
  wave_file& operator=(const wave_file&) = delete;

  // Opens the file and reads its format; E_FAIL when it is missing or is no
  // WAVE file. Positions at the start of the data.
  HRESULT open(const std::wstring& name);
  // Opens WAVE bytes held in memory (they must outlive the file).
  HRESULT open_memory(const std::uint8_t* begin, const std::uint8_t* end);
  // Up to bytes bytes of the data chunk; count gets what was copied.
  HRESULT read(DWORD bytes, std::uint8_t* buffer, DWORD* count);
  HRESULT reset_to_data();
  void close();

  const WAVEFORMATEX* format() const { return format_.empty() ? nullptr : reinterpret_cast<const WAVEFORMATEX*>(format_.data()); }
  DWORD data_size() const { return data_size_; }

 private:
  HRESULT read_format();

  data_blob_ptr blob_;
  HMMIO mmio_ = nullptr;
  std::vector<std::uint8_t> format_;  // 18 bytes and the format's extra bytes
  MMCKINFO riff_{};
  MMCKINFO data_{};
  DWORD data_size_ = 0;
  DWORD remaining_ = 0;
  DWORD file_size_ = 0;
};

}  // namespace krel
