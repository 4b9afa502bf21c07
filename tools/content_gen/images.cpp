// Procedural images: a checker, brushed metal, stone and a sky gradient.
#include <cmath>
#include <cstdint>

#include "content.h"

namespace content_gen {
namespace {

image blank(int w, int h) {
  image i;
  i.width = w;
  i.height = h;
  i.rgba.assign(std::size_t(w) * h * 4, 255);
  return i;
}

// Smooth value noise on a wrapping lattice, 0..1.
float lattice(int x, int y, int period) {
  std::uint32_t h = std::uint32_t((x % period + period) % period) * 374761393u +
                    std::uint32_t((y % period + period) % period) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h & 0xFFFF) / 65535.0f;
}
float noise(float x, float y, int period) {
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
  float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
std::uint8_t byte(float v) { return std::uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255 + 0.5f)); }

}  // namespace

image checker_image(int size) {
  image i = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool light = ((x / (size / 8)) + (y / (size / 8))) % 2 == 0;
      std::uint8_t* p = i.at(x, y);
      p[0] = p[1] = p[2] = light ? 230 : 60;
    }
  return i;
}

image brushed_metal_image(int size) {
  image i = blank(size, size);
  for (int y = 0; y < size; ++y) {
    // Streaks run along x: every row is nearly one colour, which run-length
    // coding keeps small.
    float v = 0.55f + 0.25f * noise(0.5f, float(y) * 0.7f, size) + 0.1f * noise(3.0f, float(y) * 2.1f, size);
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = i.at(x, y);
      p[0] = byte(v * 0.95f);
      p[1] = byte(v);
      p[2] = byte(v * 1.05f);
    }
  }
  return i;
}

image stone_image(int size) {
  image i = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float fx = float(x) / float(size), fy = float(y) / float(size);
      float n = 0.5f * noise(fx * 8, fy * 8, 8) + 0.3f * noise(fx * 16, fy * 16, 16) + 0.2f * noise(fx * 32, fy * 32, 32);
      std::uint8_t* p = i.at(x, y);
      p[0] = byte(0.35f + 0.45f * n);
      p[1] = byte(0.33f + 0.42f * n);
      p[2] = byte(0.30f + 0.38f * n);
    }
  return i;
}

image sky_face(int face, int size) {
  image i = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Height above the horizon for this face's texel direction.
      float u = (float(x) + 0.5f) / float(size) * 2 - 1, v = (float(y) + 0.5f) / float(size) * 2 - 1;
      float dir_y = face == 2 ? 1.0f : face == 3 ? -1.0f : -v;
      float len = std::sqrt(1 + u * u + (face == 2 || face == 3 ? v * v : v * v));
      float up = dir_y / len;
      float t = up * 0.5f + 0.5f;
      std::uint8_t* p = i.at(x, y);
      p[0] = byte(0.55f - 0.35f * t);
      p[1] = byte(0.70f - 0.25f * t);
      p[2] = byte(0.95f - 0.05f * t);
    }
  return i;
}

}  // namespace content_gen
