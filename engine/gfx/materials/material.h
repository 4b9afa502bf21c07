#pragma once
// A material binds an effect to its textures and named effect constants, so
// drawing code names a material instead of knowing an effect's parameters.
// Every list keeps the order of the keys in materials.sp.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/props/props_value.h"
#include "engine/core/resources/resource_handle.h"
#include "port/d3dx9.h"

namespace krel {

class mmgr;

struct material {
  resource_handle<ID3DXEffect> effect;
  std::vector<std::pair<std::string, resource_handle<IDirect3DTexture9>>> textures;
  std::vector<std::pair<std::string, resource_handle<IDirect3DCubeTexture9>>> cube_textures;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, D3DXVECTOR4>> vectors;
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, bool>> bools;

  // Fills out from one material section, loading its effect and textures
  // through the manager's caches as the keys come. False (and logged) when
  // the section names no effect.
  static bool parse(mmgr& manager, const props::props_composite& description, material& out);
  // Floats, vectors, ints, bools, then textures and cube textures, each
  // texture read through its handle now; names the effect lacks are ignored.
  static void apply(const material& m, const resource_handle<ID3DXEffect>& effect);
};

}  // namespace krel
