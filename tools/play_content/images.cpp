// Brick and ball textures: materials told apart at a glance, colours from
// the game's palette (magenta and amber bricks, cyan glass, chrome balls).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "play_content.h"

namespace play_content {
namespace {

// Components are nominally 0 to 1 but may leave that range during mixing; byte caps them when
// paint stores the pixel.
struct rgb {
  float r, g, b;
};

// t is not clamped, so a value above 1 runs past b. The stone texture can do this with rough +
// grain, which reaches 1.15.
rgb mix(rgb a, rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The range is tested before the cast, so the int conversion sees values between 0 and 1. Adding
// 0.5 rounds to nearest.
std::uint8_t byte(float v) { return std::uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255 + 0.5f)); }

// The double remainder wraps negative coordinates too: with period 5, -1 becomes 4 and 5 becomes
// 0. The period must be above 0.
float lattice(int x, int y, int period, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t((x % period + period) % period) * 374761393u +
                    std::uint32_t((y % period + period) % period) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

// Smooth, wrapping value noise, 0..1.
float noise(float x, float y, int period, std::uint32_t seed) {
  // The fractions come from floor, so they stay in 0..1 for negative input. The right and lower
  // neighbours wrap inside lattice, which is what joins opposite edges of a period.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
  const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
  const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

// Base is both the frequency and the wrapping period of the first octave, and the two double
// together: base 3 gives 3, 6, 12 and 24. An octave thus covers whole periods as u or v goes from
// 0 to 1, and the texture tiles.
float fbm(float u, float v, int base, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, total = 0;
  for (int o = 0, p = base; o < 4; ++o, p *= 2, amp *= 0.5f) {
    sum += amp * noise(u * float(p), v * float(p), p, seed + std::uint32_t(o));
    total += amp;
  }
  return sum / total;
}

// Distance to the nearest cell edge of a wrapping grid of jittered points.
float cell_edge(float u, float v, int cells, std::uint32_t seed) {
  // Looks for the two nearest points. 9 exceeds the distances possible within the 3 x 3 cells
  // searched.
  float best = 9, second = 9;
  const float x = u * float(cells), y = v * float(cells);
  const int cx = int(std::floor(x)), cy = int(std::floor(y));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int gx = cx + dx, gy = cy + dy;
      // The offset comes from the wrapped cell but is added to the unwrapped gx and gy, so
      // distances stay continuous across the seam. The second seed makes the y offset differ from
      // the x offset.
      const float px = float(gx) + lattice(gx, gy, cells, seed), py = float(gy) + lattice(gx, gy, cells, seed + 7);
      const float d = std::hypot(px - x, py - y);
      if (d < best) {
        // The old nearest point has to move down before it is overwritten.
        second = best;
        best = d;
      } else if (d < second) {
        second = d;
      }
    }
  // The result is 0 where two points are equally near, which is the line between their cells, and
  // grows towards a point: distances 0.3 and 0.5 give 0.2.
  return second - best;
}

template <class F>
image paint(int size, F&& f) {
  image img;
  img.width = img.height = size;
  img.rgba.assign(std::size_t(size) * size * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      // Pixels are opaque unless f lowers a through its reference parameter, so a may be read only
      // after the call to f.
      float a = 1.0f;
      const rgb c = f(u, v, a);
      std::uint8_t* p = img.at(x, y);
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(a);
    }
  return img;
}

// 0 in the middle of the texture, 1 at its border.
float border(float u, float v) { return std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2.0f; }

}  // namespace

// Collects the pictures under the names main turns into file paths. size is the edge length in
// pixels of the square textures.
std::vector<named_image> play_textures(int size) {
  std::vector<named_image> out;
  out.push_back({"brick/glass", paint(size, [](float u, float v, float& a) {
                   // The high power keeps the middle clear and gathers the effect at the rim: a
                   // border value of 0.8 gives only 0.26. Alpha rises with it from 0.45 to 0.95.
                   const float e = std::pow(border(u, v), 6.0f);
                   const float ripple = fbm(u, v, 3, 11) * 0.25f;
                   a = 0.45f + 0.5f * e;
                   return mix(rgb{0.15f, 0.55f + ripple, 0.75f}, rgb{0.8f, 1.0f, 1.0f}, e);
                 })});
  out.push_back({"brick/crystal", paint(size, [](float u, float v, float& a) {
                   // Lines are brightest on the cell borders and gone where cell_edge reaches 1/6.
                   // The facet value picks one shade per square of a 5 x 5 grid.
                   const float edge = clamp01(1.0f - cell_edge(u, v, 5, 3) * 6.0f);
                   const float facet = lattice(int(u * 5), int(v * 5), 5, 5);
                   a = 0.7f + 0.3f * edge;
                   return mix(mix(rgb{0.45f, 0.1f, 0.6f}, rgb{0.85f, 0.25f, 0.9f}, facet), rgb{1.0f, 0.8f, 1.0f}, edge);
                 })});
  out.push_back({"brick/metal", paint(size, [](float u, float v, float&) {
                   // Shrinking u stretches the noise sideways: the first octave spans 0.8 cells
                   // across but 16 down, which gives long horizontal streaks.
                   const float streak = fbm(u * 0.05f, v, 16, 21);
                   const float e = std::pow(border(u, v), 10.0f);
                   // Rivets near the four corners.
                   float rivet = 0;
                   // A rivet fades from its centre to nothing at a radius of 1/25, about 5 pixels
                   // in a 128 pixel texture.
                   for (float cx : {0.1f, 0.9f})
                     for (float cy : {0.15f, 0.85f}) rivet = std::max(rivet, clamp01(1.0f - std::hypot(u - cx, v - cy) * 25.0f));
                   const rgb base = mix(rgb{0.4f, 0.38f, 0.36f}, rgb{0.88f, 0.8f, 0.66f}, streak);
                   return mix(mix(base, rgb{0.3f, 0.2f, 0.1f}, e), rgb{1.0f, 0.9f, 0.7f}, rivet);
                 })});
  // Both stone textures come from here with the same seeds, so the cracked one shows the identical
  // surface with glowing lines on top. With cracks at 0 the cell search is skipped.
  auto stone = [](float u, float v, float cracks) {
    const float rough = fbm(u, v, 4, 31);
    const float grain = noise(u * 64, v * 64, 64, 37) * 0.15f;
    rgb c = mix(rgb{0.22f, 0.2f, 0.3f}, rgb{0.5f, 0.46f, 0.58f}, rough + grain);
    if (cracks > 0) {
      const float crack = clamp01(1.0f - cell_edge(u, v, 3, 41) * 30.0f) * cracks;
      c = mix(c, rgb{0.9f, 0.35f, 0.1f}, crack);
    }
    return c;
  };
  out.push_back({"brick/stone", paint(size, [&](float u, float v, float&) { return stone(u, v, 0.0f); })});
  out.push_back({"brick/cracked_stone", paint(size, [&](float u, float v, float&) { return stone(u, v, 1.0f); })});
  out.push_back({"brick/spinner", paint(size, [](float u, float v, float&) {
                   // Diagonal stripes. Four whole waves fit along u and along v, so they meet at
                   // opposite edges; the 8th power then narrows them to thin bright lines.
                   const float stripe = 0.5f + 0.5f * std::sin((u + v) * 6.2831853f * 4.0f);
                   const float glow = std::pow(stripe, 8.0f);
                   return mix(rgb{0.35f, 0.05f, 0.35f}, rgb{1.0f, 0.45f, 0.95f}, 0.3f + 0.7f * glow);
                 })});
  out.push_back({"brick/pulsar", paint(size, [](float u, float v, float&) {
                   const float r = std::hypot(u - 0.5f, v - 0.5f);
                   // Rings lie 0.2 apart in r, with the first peak at the centre. The 0.3 - r
                   // added below brightens the inside and darkens what lies beyond 0.3.
                   const float ring = std::pow(0.5f + 0.5f * std::cos(r * 6.2831853f * 5.0f), 6.0f);
                   return mix(rgb{0.45f, 0.2f, 0.02f}, rgb{1.0f, 0.8f, 0.35f}, clamp01(ring + (0.3f - r)));
                 })});
  // Balls: a chrome look from bands of a dark sky over a light floor.
  auto chrome = [](float u, float v) {
    // One and a half waves from top to bottom: bright at v = 0, dark at 1/3, bright at 2/3 and
    // dark again at 1.
    const float band = 0.5f + 0.5f * std::cos(v * 3.1415927f * 3.0f);
    const float spark = std::pow(clamp01(1.0f - std::hypot(u - 0.3f, v - 0.3f) * 6.0f), 2.0f);
    rgb c = mix(rgb{0.2f, 0.25f, 0.4f}, rgb{0.85f, 0.95f, 1.0f}, band);
    return mix(c, rgb{1, 1, 1}, spark);
  };
  auto flame = [](float u, float v) {
    const float f = fbm(u * 2, v, 4, 51);
    // Stretches the contrast: noise up to about 0.14 gives pure red-orange and noise from about
    // 0.86 gives pure yellow.
    return mix(rgb{0.9f, 0.25f, 0.0f}, rgb{1.0f, 0.85f, 0.25f}, clamp01(f * 1.4f - 0.2f));
  };
  auto drip = [](float u, float v) {
    // Noise that is fine across and slow downwards, 16 cells against 2 in the first octave, looks
    // like vertical runs.
    const float d = fbm(u * 4, v * 0.5f, 4, 61);
    return mix(rgb{0.15f, 0.65f, 0.05f}, rgb{0.7f, 1.0f, 0.25f}, clamp01(d * 1.5f - 0.2f));
  };
  // Leaves alpha at paint's default of 1, in contrast to the powered balls below.
  out.push_back({"ball/chrome", paint(size, [&](float u, float v, float&) { return chrome(u, v); })});
  // The powered balls keep only a hint of the chrome; their low alpha is the
  // ball material's reflection mask, so the sky over them does not wash their
  // colour out.
  constexpr float powered_mirror = 0.15f;
  out.push_back({"ball/explosive", paint(size, [&](float u, float v, float& a) {
                   a = powered_mirror;
                   return mix(flame(u, v), chrome(u, v), 0.1f);
                 })});
  out.push_back({"ball/acid", paint(size, [&](float u, float v, float& a) {
                   a = powered_mirror;
                   return mix(drip(u, v), chrome(u, v), 0.1f);
                 })});
  // Mixes acid and flame in three upright bands of each; whole waves in u let the left and right
  // edges meet.
  out.push_back({"ball/acid_explosive", paint(size, [&](float u, float v, float& a) {
                   a = powered_mirror;
                   return mix(drip(u, v), flame(u, v), 0.5f + 0.5f * std::sin(u * 6.2831853f * 3.0f));
                 })});
  return out;
}

}  // namespace play_content
