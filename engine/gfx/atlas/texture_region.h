#pragma once
// A rectangle of a texture, in texture coordinates: either a whole texture
// or an atlas entry's part of one. The GUI, the fonts and the screens draw
// with these.
#include <string>

#include "engine/core/resources/resource_cache.h"
#include "engine/core/resources/resource_handle.h"
#include "port/d3d9.h"

namespace krel {

class atlas;

struct texture_region {
  resource_handle<IDirect3DTexture9> texture;
  float left = 0, top = 0, right = 0, bottom = 0;

  // The whole texture of that name (flags 0).
  static void from_texture(resource_cache<IDirect3DTexture9>& textures, texture_region& out,
                           const std::wstring& name);
  // The atlas entry of that name; the whole texture of that name when the
  // atlas has none.
  static void from_atlas(resource_cache<IDirect3DTexture9>& textures, texture_region& out, const std::wstring& name,
                         const atlas& images);
  // Pixel size of the rectangle on level 0 of the texture, each side
  // |difference| x level size, truncated. 0 x 0 without a texture.
  static void pixel_size(float left, float top, float right, float bottom, int out[2],
                         const resource_handle<IDirect3DTexture9>& texture);
  void pixel_size(int out[2]) const { pixel_size(left, top, right, bottom, out, texture); }
};

}  // namespace krel
