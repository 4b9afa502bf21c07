// Images the material effects draw on flat planes: the soft shadow under
// balls, bats and carriers, and the glossy highlight on the balls.
#include <cmath>
#include <cstdint>

#include "content.h"

namespace content_gen {
namespace {

std::uint8_t unit_byte(float v) { return std::uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255 + 0.5f)); }

}  // namespace

image soft_shadow_image(int size) {
  image i;
  i.width = i.height = size;
  i.rgba.assign(std::size_t(size) * size * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
      // Scaled so the outermost texels are already clear.
      const float r2 = (dx * dx + dy * dy) / 0.92f;
      // Dense core, long soft edge, nothing at the rim so the plane never shows.
      const float a = r2 >= 1 ? 0.0f : (1 - r2) * (1 - r2) * (0.6f + 0.4f * (1 - std::sqrt(r2)));
      i.at(x, y)[3] = unit_byte(a);
    }
  return i;
}

image gloss_spot_image(int size) {
  image i;
  i.width = i.height = size;
  i.rgba.assign(std::size_t(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      // A sharp window of light up and to the left, and a faint halo.
      const float sx = u - 0.38f, sy = v - 0.34f;
      const float spot = std::exp(-(sx * sx + sy * sy) / (2 * 0.07f * 0.07f));
      const float hx = u - 0.5f, hy = v - 0.5f;
      const float halo = 0.25f * std::exp(-(hx * hx + hy * hy) / (2 * 0.2f * 0.2f));
      const float a = std::fmin(1.0f, spot + halo);
      std::uint8_t* p = i.at(x, y);
      p[0] = unit_byte(0.85f + 0.15f * spot);
      p[1] = unit_byte(0.95f);
      p[2] = 255;
      p[3] = unit_byte(a);
    }
  return i;
}

}  // namespace content_gen
