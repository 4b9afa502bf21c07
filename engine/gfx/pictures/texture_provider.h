#pragma once
// Hands a picture's texture to whoever draws it. get adds a reference the
// caller gives back with Release once the texture is bound.
#include <memory>

#include "engine/gfx/resources/resource_set.h"
#include "port/d3d9.h"

namespace krel {

class texture_provider {
 public:
  virtual ~texture_provider() = default;
  // The texture with a reference added, or null.
  virtual IDirect3DTexture9* get() = 0;
  virtual void device_lost() = 0;
  virtual void device_reset() = 0;

 protected:
  texture_provider() = default;
};

// A texture-cache entry; the cache itself reloads it across a reset.
class cached_texture_provider final : public texture_provider {
 public:
  explicit cached_texture_provider(texture_handle texture) : texture_(texture) {}
  IDirect3DTexture9* get() override;
  void device_lost() override {}
  void device_reset() override {}

 private:
  texture_handle texture_;
};

}  // namespace krel
