/*
 * Hands loaded sounds to the cache as raw pointers it must delete.
 */
#include "engine/platform/sound/sound_resource_loader.h"

namespace krel {

sound* sound_resource_loader::load(const std::wstring& name, int) { return loader_->load(name).release(); }

void delete_sound(sound* s) { delete s; }

}  // namespace krel
