#pragma once
// The effect cache: passes device loss and reset on to every cached effect.
#include "engine/core/resources/resource_cache.h"
#include "engine/gfx/device/device_listener.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

class effect_cache final : public resource_cache<ID3DXEffect>, public device_listener {
 public:
  // Registers with the device; the loader is not owned (may be null).
  effect_cache(dx9_device* device, resource_loader<ID3DXEffect>* loader);
  ~effect_cache() override;

  void device_lost() override;
  void device_reset() override;

 private:
  dx9_device* device_;
};

}  // namespace krel
