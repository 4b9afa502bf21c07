/*
 * Builds a playable sound from a name by choosing a decoder and handing it to a static or a
 * streaming sound. Both loaders join folder, name and extension into a path and return a null
 * sound when there is no DirectSound. The static loader settles the file type first and fills the
 * buffer before returning; the streaming loader leaves the ring and its thread to play().
 */
#include "engine/platform/sound/sound_loaders.h"

#include "engine/core/log/log.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/platform/sound/ogg_source.h"
#include "engine/platform/sound/static_sound_impl.h"
#include "engine/platform/sound/streaming_sound_impl.h"
#include "engine/platform/sound/wave_source.h"

namespace krel {

namespace {

// The comparison is case-sensitive. The length test comes first because the subtraction would wrap
// for a text shorter than the suffix.
bool ends_with(const std::wstring& text, const wchar_t* suffix) {
  std::wstring_view s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

bool vfs_file_there(const std::wstring& path) { return vfs_exists(path) && vfs_not_directory(path); }

}  // namespace

std::unique_ptr<sound> static_sound_loader::load(const std::wstring& name) {
  if (!device_ || !device_->direct_sound) return std::make_unique<null_sound>();
  std::wstring file = folder_ + name + extension_;
  KREL_LOG(log_resource(), "Loading static sound '" << log_wide(file) << "'");
  enum class kind { none, wave, ogg } k = kind::none;
  if (ends_with(name, L".wav")) {
    k = kind::wave;
  } else if (ends_with(name, L".ogg")) {
    k = kind::ogg;
  } else if (vfs_file_there(file + L".wav")) {
    k = kind::wave;
    file += L".wav";
  } else if (vfs_file_there(file + L".ogg")) {
    k = kind::ogg;
    file += L".ogg";
  }
  std::unique_ptr<sample_source> source;
  switch (k) {
    case kind::wave: source = std::make_unique<wave_source>(file); break;
    case kind::ogg: source = std::make_unique<ogg_source>(file); break;
    case kind::none:
      KREL_LOG(log_sound(), "Sound '" << log_wide(file) << "' not found, using silence");
      source = std::make_unique<silent_source>();
      break;
  }
  auto s = std::make_unique<static_sound_impl>(device_, std::move(source), DSBCAPS_CTRLVOLUME);
  // Filling may fail and leave the sound without a buffer; its methods then do nothing, so the
  // caller still gets a usable object.
  s->fill();
  return s;
}

std::unique_ptr<sound> streaming_sound_loader::load(const std::wstring& name) {
  if (!device_ || !device_->direct_sound) return std::make_unique<null_sound>();
  std::wstring file = folder_ + name + extension_;
  KREL_LOG(log_resource(), "Loading streaming sound '" << log_wide(file) << "'");
  std::unique_ptr<sample_source> source;
  // The whole path is tested here, so an ".ogg" that comes from the configured extension counts as
  // well.
  if (ends_with(file, L".ogg"))
    source = std::make_unique<ogg_source>(file);
  else
    source = std::make_unique<wave_source>(file);
  return std::make_unique<streaming_sound_impl>(device_, std::move(source));
}

}  // namespace krel
