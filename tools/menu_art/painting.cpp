/*
 * Paints shapes given as signed distance functions onto a float canvas and turns the result into
 * 8-bit RGBA. Fills and glows sample the distance at each pixel centre and hand a straight-alpha
 * colour to blend, which keeps px_ premultiplied; a stroke is a fill of a derived distance, and
 * lettering goes through mask_over to the same blend. Layers composite in call order, so a
 * background has to be drawn before what lies on it. to_image divides the alpha out again at the
 * end.
 */
#include "painting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace menu_art {

rgba hex(unsigned rgb, float alpha) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate. Alpha is mixed along with the colour.
rgba mix(rgba a, rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

rgba with_alpha(rgba c, float a) { return {c.r, c.g, c.b, a}; }

canvas::canvas(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h) {}

void canvas::blend(int x, int y, rgba c) {
  // Pixels off the canvas are dropped here, which lets blurred text and shadows hang over the edge
  // without clipping in the callers.
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a <= 0) return;
  const float a = std::min(c.a, 1.0f);
  rgba& d = px_[std::size_t(y) * w_ + x];
  // Half-opaque white over an empty pixel stores 0.5 in all four channels; to_image then gives
  // white at half alpha.
  d.r = c.r * a + d.r * (1 - a);
  d.g = c.g * a + d.g * (1 - a);
  d.b = c.b * a + d.b * (1 - a);
  d.a = a + d.a * (1 - a);
}

void canvas::fill(const std::function<float(float, float)>& distance,
                  const std::function<rgba(float, float)>& colour) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // Distance -0.5 or less covers the pixel fully, 0 covers half and 0.5 nothing. This needs
      // distances in pixels; any other unit would blur or harden the edge.
      const float cover = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
      if (cover <= 0) continue;
      rgba c = colour(px, py);
      c.a *= cover;
      blend(x, y, c);
    }
}

void canvas::fill(const std::function<float(float, float)>& distance, rgba colour) {
  fill(distance, [colour](float, float) { return colour; });
}

void canvas::glow(const std::function<float(float, float)>& distance, rgba colour, float reach) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float d = distance(float(x) + 0.5f, float(y) + 0.5f);
      // Inside the shape the glow fades to nothing a quarter of reach deep: with reach 8, a point
      // 1 pixel in has half strength and one 2 pixels in has none.
      if (d < -reach * 0.25f) continue;
      const float t = std::max(d, 0.0f) / reach;
      const float inner = d < 0 ? 1.0f + d / (reach * 0.25f) : 1.0f;
      // exp(-3t) leaves about 5% at reach and 1% at 1.5 times reach, where the cut-off hardly
      // shows.
      blend(x, y, with_alpha(colour, colour.a * std::exp(-3.0f * t) * inner * (t < 1.5f ? 1.0f : 0.0f)));
    }
}

void canvas::stroke(const std::function<float(float, float)>& distance, rgba colour, float width, float offset) {
  // Width 2 at offset -1 covers distances -2 to 0, so a negative offset moves the ring inside the
  // shape.
  fill([&](float x, float y) { return std::abs(distance(x, y) - offset) - width * 0.5f; }, colour);
}

void canvas::mask_over(const text_mask& m, int ox, int oy, rgba colour, int blur) {
  if (blur <= 0) {
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        const float v = m.at(x, y);
        if (v > 0) blend(ox + x, oy + y, with_alpha(colour, colour.a * v));
      }
    return;
  }
  // Box blur twice: near enough a gaussian for a shadow.
  const int w = m.width + 4 * blur, h = m.height + 4 * blur;
  // Each pass spreads the mask by blur pixels, so a border of twice that on every side holds both
  // passes.
  std::vector<float> a(std::size_t(w) * h, 0.0f), b(a.size(), 0.0f);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) a[std::size_t(y + 2 * blur) * w + x + 2 * blur] = m.at(x, y);
  const float n = float(2 * blur + 1);
  // Rows go from a to b and columns from b back to a, so each pass ends with its result in a,
  // ready for the next.
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int k = -blur; k <= blur; ++k) s += a[std::size_t(y) * w + std::clamp(x + k, 0, w - 1)];
        b[std::size_t(y) * w + x] = s / n;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int k = -blur; k <= blur; ++k) s += b[std::size_t(std::clamp(y + k, 0, h - 1)) * w + x];
        a[std::size_t(y) * w + x] = s / n;
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The gain makes up for strength lost in thin strokes by blurring; the cap keeps solid parts
      // at full cover.
      const float v = std::min(1.0f, a[std::size_t(y) * w + x] * 1.6f);
      if (v > 0.002f) blend(ox + x - 2 * blur, oy + y - 2 * blur, with_alpha(colour, colour.a * v));
    }
}

void canvas::text(const text_mask& m, float cx, float cy, rgba colour, float shadow, rgba glow_colour,
                  float glow_reach) {
  const int ox = int(std::lround(cx - float(m.ink_left + m.ink_right) * 0.5f));
  const int oy = int(std::lround(cy - float(m.ink_top + m.ink_bottom) * 0.5f));
  // Glow and shadow go down before the letters, which would otherwise be dimmed by them.
  if (glow_reach > 0) mask_over(m, ox, oy, glow_colour, int(glow_reach));
  if (shadow > 0) mask_over(m, ox - 1, oy + 2, rgba{0.0f, 0.0f, 0.03f, shadow}, 2);
  mask_over(m, ox, oy, colour, 0);
}

void canvas::text_left(const text_mask& m, float x, float cy, rgba colour, float shadow) {
  const int ox = int(std::lround(x - float(m.ink_left)));
  const int oy = int(std::lround(cy - float(m.ink_top + m.ink_bottom) * 0.5f));
  if (shadow > 0) mask_over(m, ox - 1, oy + 2, rgba{0.0f, 0.0f, 0.03f, shadow}, 2);
  mask_over(m, ox, oy, colour, 0);
}

content_gen::image canvas::to_image() const {
  content_gen::image img;
  img.width = w_;
  img.height = h_;
  img.rgba.assign(std::size_t(w_) * h_ * 4, 0);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (int i = 0; i < w_ * h_; ++i) {
    const rgba& p = px_[std::size_t(i)];
    std::uint8_t* o = &img.rgba[std::size_t(i) * 4];
    // Untouched pixels stay at the zeros from assign, since dividing by their alpha would be a
    // division by zero.
    if (p.a > 0) {
      o[0] = byte(p.r / p.a);
      o[1] = byte(p.g / p.a);
      o[2] = byte(p.b / p.a);
    }
    o[3] = byte(p.a);
  }
  return img;
}

float rounded_rect(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float dx = std::abs(x - cx) - (hx - r), dy = std::abs(y - cy) - (hy - r);
  const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  // The distance is taken to a box shrunk by r and then reduced by r, which rounds the corners.
  // With hx 10 and r 3, a point 12 right of the centre gives 5 - 3 = 2. The min term supplies the
  // negative values inside.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float segment(float x, float y, float ax, float ay, float bx, float by, float half_width) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Clamping to the two ends gives round caps; a segment of no length becomes a circle.
  const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - dx * t, py - dy * t) - half_width;
}

float hash_noise(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps by definition, so the same x, y and seed give the same value on each
  // run.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

}  // namespace menu_art
