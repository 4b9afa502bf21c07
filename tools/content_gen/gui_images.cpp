// The GUI's own images: the pointer, the text caret and plain white.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content.h"

namespace content_gen {
namespace {

// The arrow on a 32-unit grid, tip at the top left.
constexpr float arrow[][2] = {{1, 1}, {1, 24}, {7, 18.5f}, {11.5f, 28}, {15.5f, 26}, {11, 17}, {18.5f, 17}};
constexpr int arrow_points = sizeof arrow / sizeof arrow[0];

// Even-odd rule: a ray towards larger x flips the answer at each edge it crosses, so an odd count
// means inside. This handles the arrow's notches, where a convex test would fail.
bool inside_arrow(float x, float y) {
  bool in = false;
  for (int i = 0, j = arrow_points - 1; i < arrow_points; j = i++) {
    const float xi = arrow[i][0], yi = arrow[i][1], xj = arrow[j][0], yj = arrow[j][1];
    // The first comparison rejects horizontal edges, so the division by yj - yi never meets zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

float edge_distance(float x, float y) {
  float best = 1e9f;
  for (int i = 0, j = arrow_points - 1; i < arrow_points; j = i++) {
    const float ax = arrow[j][0], ay = arrow[j][1], bx = arrow[i][0], by = arrow[i][1];
    const float dx = bx - ax, dy = by - ay;
    // Clamping keeps the nearest point on the segment rather than on its endless line. Consecutive
    // arrow points differ, so the squared length is never zero.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return best;
}

std::uint8_t byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

image pointer_image(int size) {
  image img;
  img.width = img.height = size;
  img.rgba.assign(std::size_t(size) * size * 4, 0);
  // Grid units per pixel: at size 64 a pixel spans 0.5 units, so the arrow and its 1.6-unit rim
  // scale with the image.
  const float unit = 32.0f / float(size);
  constexpr int samples = 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Supersampled coverage of the arrow and of its dark rim.
      float cover = 0, rim = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const float px = (float(x) + (float(sx) + 0.5f) / samples) * unit;
          const float py = (float(y) + (float(sy) + 0.5f) / samples) * unit;
          if (!inside_arrow(px, py)) continue;
          cover += 1;
          if (edge_distance(px, py) < 1.6f) rim += 1;
        }
      cover /= samples * samples;
      rim /= samples * samples;
      // Pixels the arrow misses keep the zeros from assign, fully clear.
      if (cover <= 0) continue;
      // White at the tip cooling to cyan at the tail, inside a deep blue rim.
      const float t = float(y) / float(size);
      const float fill[3] = {1.0f - 0.45f * t, 1.0f - 0.1f * t, 1.0f};
      const float edge[3] = {0.06f, 0.08f, 0.22f};
      // The rim's share of the covered samples. With 8 of 16 samples inside and 6 of those near
      // the edge, k is 0.75 and alpha 128; colour is not multiplied by coverage.
      const float k = cover > 0 ? rim / cover : 0;
      std::uint8_t* p = img.at(x, y);
      for (int c = 0; c < 3; ++c) p[c] = byte(fill[c] * (1 - k) + edge[c] * k);
      p[3] = byte(cover);
    }
  return img;
}

image solid_white_image(int width, int height) {
  image img;
  img.width = width;
  img.height = height;
  img.rgba.assign(std::size_t(width) * height * 4, 255);
  return img;
}

image solid_black_image(int width, int height) {
  image img = solid_white_image(width, height);
  for (std::size_t i = 0; i < img.rgba.size(); ++i)
    if (i % 4 != 3) img.rgba[i] = 0;
  return img;
}

}  // namespace content_gen
