/*
 * Packs four float channels into one word, clamping each so none spills into its neighbour.
 */
#include "game/app/argb_colour.h"

namespace krel {

namespace {
std::uint32_t channel(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  // Adding a half rounds to nearest: 0.5 gives 128.
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}
}  // namespace

std::uint32_t colour_to_argb(float r, float g, float b, float a) {
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace krel
