// Draws the window icon: a 64 x 64 picture of the game, three rows of
// bricks, a ball and the bat on a dark field, written as an RGBA PNG.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int size = 64;

struct rgba {
  float r, g, b, a;
};

// A transparent field of linear pixels that shapes are laid onto in call order, each over the ones
// before it.
struct canvas {
  std::vector<rgba> px = std::vector<rgba>(size * size, rgba{0, 0, 0, 0});

  // Covers pixel (x, y) with colour c at coverage k (0..1), "over" blending.
  void blend(int x, int y, rgba c, float k) {
    // Pixels off the canvas and pixels without coverage are ignored, so shapes may reach past the
    // edge.
    if (x < 0 || y < 0 || x >= size || y >= size || k <= 0) return;
    rgba& d = px[static_cast<std::size_t>(y * size + x)];
    const float a = c.a * std::min(k, 1.0f);
    const float out = a + d.a * (1 - a);
    // Two fully clear colours leave nothing to divide by, so the pixel is left as it is.
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }

  // A rounded rectangle, edges smoothed by distance.
  void rounded(float x0, float y0, float x1, float y1, float radius, rgba c) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float px_ = x + 0.5f, py = y + 0.5f;
        // How far the pixel centre lies beyond the rectangle shrunk by radius, and 0 between its
        // sides. Subtracting the radius then gives a distance that is negative inside.
        const float dx = std::max({x0 + radius - px_, 0.0f, px_ - (x1 - radius)});
        const float dy = std::max({y0 + radius - py, 0.0f, py - (y1 - radius)});
        const float dist = std::sqrt(dx * dx + dy * dy) - radius;
        // Coverage is one half when the edge passes through the pixel centre. For an edge at x =
        // 1, pixel 0 (centre 0.5) gets 0 and pixel 1 (centre 1.5) gets 1, so whole-number edges
        // stay sharp. A radius below 0.5 would never reach full coverage.
        blend(x, y, c, 0.5f - dist);
      }
  }

  void disc(float cx, float cy, float radius, rgba c) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dist = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
        blend(x, y, c, 0.5f - dist);
      }
  }
};

std::uint8_t to_byte(float v) {
  if (v >= 1) return 255;
  if (v <= 0) return 0;
  return static_cast<std::uint8_t>(v * 255 + 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_maker <output.png>\n");
    return 2;
  }
  canvas c;
  // The order of the calls is the stacking order: the darker field first, then a lighter one inset
  // by 2 that leaves it showing as a frame.
  c.rounded(1, 1, 63, 63, 10, {0.07f, 0.12f, 0.26f, 1});    // the field
  c.rounded(3, 3, 61, 61, 8, {0.10f, 0.19f, 0.38f, 1});
  const rgba rows[3] = {{0.93f, 0.30f, 0.25f, 1}, {0.98f, 0.72f, 0.20f, 1}, {0.30f, 0.78f, 0.42f, 1}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Columns start at 7, 20, 33 and 46; with bricks 11.5 wide the gaps are 1.5 and the last one
      // ends at 57.5.
      const float x = 7 + col * 13.0f, y = 8 + row * 7.0f;
      if (row == 2 && col == 1) continue;  // a brick already broken
      c.rounded(x, y, x + 11.5f, y + 5.5f, 1.5f, rows[row]);
    }
  c.disc(26, 41, 4.2f, {1, 1, 1, 1});                        // the ball
  c.rounded(17, 52, 47, 57, 2.5f, {0.78f, 0.86f, 0.96f, 1});  // the bat

  std::vector<std::uint8_t> bytes;
  bytes.reserve(c.px.size() * 4);
  for (const auto& p : c.px) {
    bytes.push_back(to_byte(p.r));
    bytes.push_back(to_byte(p.g));
    bytes.push_back(to_byte(p.b));
    bytes.push_back(to_byte(p.a));
  }
  std::error_code ec;
  // The error code is not looked at: if the folder is still missing, the write below fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ec);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = size;
  image.height = size;
  image.format = PNG_FORMAT_RGBA;
  // The stride is in bytes, four to a pixel, and must match the tightly packed buffer.
  if (!png_image_write_to_file(&image, argv[1], 0, bytes.data(), size * 4, nullptr)) {
    std::fprintf(stderr, "icon_maker: cannot write %s: %s\n", argv[1], image.message);
    return 1;
  }
  return 0;
}
