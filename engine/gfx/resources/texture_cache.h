#pragma once
// The texture caches (one for textures, one for cube textures): every
// texture is released when the device is lost and loaded again, in key
// order, once it is reset. Handles keep leading to their entries; the
// pointer inside is null in between.
#include "engine/core/resources/resource_cache.h"
#include "engine/gfx/device/device_listener.h"
#include "port/d3d9.h"

namespace krel {

class dx9_device;

template <class T>
class texture_cache final : public resource_cache<T>, public device_listener {
 public:
  // Registers with the device; the loader is not owned (may be null).
  texture_cache(dx9_device* device, resource_loader<T>* loader);
  ~texture_cache() override;

  void device_lost() override;
  void device_reset() override;

 private:
  dx9_device* device_;
};

extern template class texture_cache<IDirect3DTexture9>;
extern template class texture_cache<IDirect3DCubeTexture9>;

}  // namespace krel
