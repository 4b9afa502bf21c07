/*
 * Hands out the cached texture, null included, with a reference added.
 */
#include "engine/gfx/pictures/texture_provider.h"

namespace krel {

IDirect3DTexture9* cached_texture_provider::get() {
  IDirect3DTexture9* t = texture_.get();
  if (t) t->AddRef();
  return t;
}

}  // namespace krel
