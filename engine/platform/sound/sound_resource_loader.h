#pragma once
// The sound loaders behind the resource-loader interface: sounds take no
// load flags, and the cache owns what comes back (deleting it at the end).
#include <memory>
#include <string>

#include "engine/core/resources/resource_loader.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_loaders.h"

namespace krel {

class sound_resource_loader final : public resource_loader<sound> {
 public:
  explicit sound_resource_loader(std::unique_ptr<sound_loader> loader) : loader_(std::move(loader)) {}
  sound* load(const std::wstring& name, int flags) override;

 private:
  std::unique_ptr<sound_loader> loader_;
};

// The release rule of the sound caches.
void delete_sound(sound* s);

}  // namespace krel
