#pragma once
// What running particle systems share: the device, the effect and texture
// caches, the registered particle files and the buffers they draw through.
#include <map>
#include <memory>
#include <string>

#include "engine/gfx/particles/particle_buffers.h"
#include "engine/gfx/particles/particle_defs.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"

namespace krel {

class dx9_device;
class mmgr;

struct particle_library {
  particle_library(dx9_device* device_in, effect_cache* effects_in, texture_cache<IDirect3DTexture9>* textures_in,
                   mmgr* materials_in)
      : device(device_in), effects(effects_in), textures(textures_in), materials(materials_in),
        buffers(std::make_unique<particle_buffers>(device_in)) {}

  dx9_device* device;
  effect_cache* effects;
  texture_cache<IDirect3DTexture9>* textures;
  // Particle files by registered name; the first registered under a name stays.
  std::map<std::wstring, std::shared_ptr<particle_layers>> layers;
  // Handed in by the application; particles draw with their own effect.
  mmgr* materials;
  std::unique_ptr<particle_buffers> buffers;
};

}  // namespace krel
