#pragma once
// PCM samples decoded from an Ogg Vorbis file held in memory. The file comes
// whole from the virtual file system and stays with the decoder.
#include <vorbis/vorbisfile.h>

#include <string>

#include "engine/core/data/data_blob.h"
#include "engine/platform/sound/sample_source.h"

namespace krel {

class ogg_source final : public sample_source {
 public:
  explicit ogg_source(const std::wstring& name);
  // Decodes bytes the caller keeps alive (tests, tools).
  explicit ogg_source(data_blob_ptr blob);
  ~ogg_source() override;
  ogg_source(const ogg_source&) = delete;
  ogg_source& operator=(const ogg_source&) = delete;

  int length(int unit) override;
  const WAVEFORMATEX* format() override { return opened_ ? &format_ : nullptr; }
  void seek(int position, int unit) override;
  int tell(int unit) override;
  int read(void* buffer, int bytes) override;

  // The reader the vorbisfile callbacks work on.
  struct memory_reader {
    data_blob_ptr blob;
    long long position = 0;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
  };
  static size_t read_callback(void* out, size_t size, size_t count, void* reader);
  static int seek_callback(void* reader, ogg_int64_t offset, int whence);
  static int close_callback(void* reader);
  static long tell_callback(void* reader);

 private:
  void open(data_blob_ptr blob);

  memory_reader reader_;
  OggVorbis_File file_{};
  WAVEFORMATEX format_{};
  bool opened_ = false;
};

}  // namespace krel
