#pragma once
// PCM samples from a WAVE file, opened on first use. Only 8- and 16-bit
// PCM (and wider whole-byte PCM, which DirectSound then refuses) is taken;
// anything else leaves the source without a format, logged, and the sound
// silent.
#include <memory>
#include <string>

#include "engine/platform/sound/sample_source.h"
#include "engine/platform/sound/wave_file.h"

namespace krel {

class wave_source final : public sample_source {
 public:
  explicit wave_source(std::wstring name);

  int length(int unit) override;
  const WAVEFORMATEX* format() override;
  // Only the start (0) can be sought; anything else is a logic error.
  void seek(int position, int unit) override;
  int tell(int unit) override;
  int read(void* buffer, int bytes) override;

 private:
  bool ensure_open();

  std::wstring name_;
  std::unique_ptr<wave_file> file_;
  bool opened_ = false;
  bool has_format_ = false;
  WAVEFORMATEX format_{};
};

}  // namespace krel
