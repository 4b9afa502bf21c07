#pragma once
// Rectangles of the screen and of textures.
#include <cstdint>

namespace krel {

// A rectangle in pixels.
struct pixel_rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// A rectangle in texture coordinates (u, v, u, v).
struct tex_rect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace krel
