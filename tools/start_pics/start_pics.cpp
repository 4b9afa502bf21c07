/*
 * Draws two pictures entirely from code and installed fonts. Lights and stars go straight onto a
 * float canvas, while lines and text are first collected as coverage masks, which are then painted
 * as a blurred glow under a gradient fill. Painting order is depth order, and the fade to the
 * border comes last so that it covers everything. A font that can't be found makes the whole
 * picture fail with a message, and the caller's image is assigned only on success.
 */
#include "start_pics.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace start_pics {
namespace {

// Canvas and masks are both laid out row by row at this size, so one index addresses the same
// pixel in each.
constexpr int width = 1024, height = 768;

struct rgb {
  float r, g, b;
};
rgb from_hex(std::uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }
rgb mix(rgb a, rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A float picture, composed in linear steps and written out at the end.
struct canvas {
  std::vector<rgb> px = std::vector<rgb>(std::size_t(width) * height, from_hex(night_rgb));
  rgb& at(int x, int y) { return px[std::size_t(y) * width + std::size_t(x)]; }
  // Clips silently, so callers may draw past the edge; at() itself has no bounds check.
  void blend(int x, int y, rgb c, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    rgb& p = at(x, y);
    p = mix(p, c, std::min(a, 1.0f));
  }
  // Sums light without a ceiling. Channels may pass 1 here and are cut back only in finish().
  void add(int x, int y, rgb c, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    rgb& p = at(x, y);
    p = {p.r + c.r * a, p.g + c.g * a, p.b + c.b * a};
  }
  content_gen::image finish() const {
    content_gen::image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
      const rgb& p = px[i];
      // Adding 0.5 rounds to the nearest byte, since the cast alone would truncate.
      img.rgba[i * 4 + 0] = std::uint8_t(std::clamp(p.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      img.rgba[i * 4 + 1] = std::uint8_t(std::clamp(p.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      img.rgba[i * 4 + 2] = std::uint8_t(std::clamp(p.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      img.rgba[i * 4 + 3] = 255;
    }
    return img;
  }
};

// Coverage of one layer (text, lines), 0..1.
using mask = std::vector<float>;
mask new_mask() { return mask(std::size_t(width) * height, 0.0f); }

// Three box passes come close to a Gaussian.
mask blurred(const mask& m, int radius) {
  // Rows are averaged from a into b and columns from b back into a, so each pass ends in a. Two
  // buffers are needed because the running sum still reads pixels behind the one being written.
  mask a = m, b(m.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) {
      float sum = 0;
      // Fills the window for x = 0, repeating the edge pixel for places outside the picture.
      for (int x = -radius; x <= radius; ++x) sum += a[std::size_t(y) * width + std::size_t(std::clamp(x, 0, width - 1))];
      for (int x = 0; x < width; ++x) {
        b[std::size_t(y) * width + std::size_t(x)] = sum / float(2 * radius + 1);
        // Slides the window by one pixel, so the cost doesn't grow with the radius. With radius 2,
        // the window at x = 3 covers 1..5; this adds 6 and the next line drops 1.
        sum += a[std::size_t(y) * width + std::size_t(std::min(x + radius + 1, width - 1))];
        sum -= a[std::size_t(y) * width + std::size_t(std::max(x - radius, 0))];
      }
    }
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += b[std::size_t(std::clamp(y, 0, height - 1)) * width + std::size_t(x)];
      for (int y = 0; y < height; ++y) {
        a[std::size_t(y) * width + std::size_t(x)] = sum / float(2 * radius + 1);
        sum += b[std::size_t(std::min(y + radius + 1, height - 1)) * width + std::size_t(x)];
        sum -= b[std::size_t(std::max(y - radius, 0)) * width + std::size_t(x)];
      }
    }
  }
  return a;
}

// Asks fontconfig for the best match and accepts it only if the family name is exactly the one
// requested. The comparison is needed because fontconfig answers with some other font when the
// family is absent. The style guides the match but isn't compared.
bool find_face(const char* family, const char* style, std::string& file, int& index) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(p, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  if (!m) return false;
  FcChar8* got = nullptr;
  bool ok = FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(got)) == family;
  FcChar8* path = nullptr;
  if (ok && FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch) {
    // The path belongs to the pattern m, so it has to be copied before m is destroyed.
    file = reinterpret_cast<const char*>(path);
    index = 0;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
  } else {
    ok = false;
  }
  FcPatternDestroy(m);
  return ok;
}

// Letters a line of ASCII text into the mask, centred on cx with its
// baseline at y; tracking adds pixels between letters.
bool letter(mask& m, const char* family, const char* style, int pixels, const std::string& text, int cx, int baseline,
            int tracking, std::string& error) {
  std::string file;
  int index = 0;
  if (!find_face(family, style, file, index)) {
    error = std::string("no face ") + family + " " + style;
    return false;
  }
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    error = "FreeType does not start";
    return false;
  }
  FT_Face face = nullptr;
  bool ok = FT_New_Face(lib, file.c_str(), index, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0;
  if (!ok) error = "cannot open " + file;
  int total = 0;
  // The first pass only measures and the second draws. Three letters that advance 20 each with
  // tracking 5 move the pen by 75; taking off the trailing 5 gives 70, so drawing starts at cx -
  // 35.
  for (int pass = 0; ok && pass < 2; ++pass) {
    int pen = cx - total / 2;
    for (char c : text) {
      if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) {
        error = std::string("no glyph for ") + c;
        ok = false;
        break;
      }
      const FT_GlyphSlot g = face->glyph;
      if (pass == 1)
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
          for (unsigned col = 0; col < g->bitmap.width; ++col) {
            // bitmap_top counts upwards from the baseline while y grows downwards, hence the
            // subtraction.
            const int x = pen + g->bitmap_left + int(col), y = baseline - g->bitmap_top + int(row);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            float& v = m[std::size_t(y) * width + std::size_t(x)];
            // Taking the maximum keeps overlapping glyphs from exceeding full coverage.
            v = std::max(v, g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col] / 255.0f);
          }
      // FreeType gives the advance in 64ths of a pixel, so 1600 is 25 pixels.
      pen += int(g->advance.x >> 6) + tracking;
    }
    if (pass == 0) total = pen - (cx - total / 2) - tracking;
  }
  // The face goes first, because closing the library also destroys faces that are still open.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return ok;
}

// A soft radial light over the night, brightest at (cx, cy).
void radial_light(canvas& c, float cx, float cy, float radius, rgb colour, float strength) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The factor 1.3 flattens the light: a radius of 520 reaches only 400 pixels up and down.
      const float d = std::hypot(float(x) - cx, (float(y) - cy) * 1.3f) / radius;
      if (d < 1) c.add(x, y, colour, strength * (1 - d) * (1 - d));
    }
}

// Anti-aliased line by distance to the segment.
void line(mask& m, float x0, float y0, float x1, float y1, float half_width) {
  // Leaves a margin for the soft edge. The loops clip this box, so end points may lie outside the
  // picture.
  const int minx = int(std::min(x0, x1) - half_width - 2), maxx = int(std::max(x0, x1) + half_width + 2);
  const int miny = int(std::min(y0, y1) - half_width - 2), maxy = int(std::max(y0, y1) + half_width + 2);
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = std::max(miny, 0); y <= std::min(maxy, height - 1); ++y)
    for (int x = std::max(minx, 0); x <= std::min(maxx, width - 1); ++x) {
      // Position of the nearest point along the segment. Clamping it rounds the ends, and a line
      // of zero length becomes a dot.
      float t = len2 > 0 ? ((float(x) - x0) * dx + (float(y) - y0) * dy) / len2 : 0;
      t = std::clamp(t, 0.0f, 1.0f);
      const float d = std::hypot(float(x) - (x0 + t * dx), float(y) - (y0 + t * dy));
      float& v = m[std::size_t(y) * width + std::size_t(x)];
      // The edge fades over one pixel: with half_width 1, coverage is full up to distance 0.5,
      // half at 1 and gone at 1.5.
      v = std::max(v, std::clamp(half_width + 0.5f - d, 0.0f, 1.0f));
    }
}

// The mask's shape lit: a wide glow in glow_colour, then the fill.
void paint(canvas& c, const mask& m, rgb glow_colour, float glow_strength, int glow_radius, rgb top, rgb bottom,
           int top_y, int bottom_y) {
  const mask glow = blurred(m, glow_radius);
  for (int y = 0; y < height; ++y) {
    // Rows outside top_y..bottom_y take the nearer end colour, and the lower bound of 1 prevents a
    // division by zero when the two are equal.
    const float t = std::clamp(float(y - top_y) / float(std::max(bottom_y - top_y, 1)), 0.0f, 1.0f);
    const rgb fill = mix(top, bottom, t);
    for (int x = 0; x < width; ++x) {
      const std::size_t i = std::size_t(y) * width + std::size_t(x);
      // The glow must come before the fill, which then hides it wherever coverage is full.
      c.add(x, y, glow_colour, glow[i] * glow_strength);
      c.blend(x, y, fill, m[i]);
    }
  }
}

// Fixed-seed stars, denser and dimmer toward the top.
void stars(canvas& c, std::uint32_t seed, int count) {
  std::uint32_t s = seed;
  auto next = [&] {
    // A linear congruential step that relies on unsigned wraparound. Each star's values come from
    // successive draws, so one extra call would move all the stars after it.
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits over 2^24 stay below 1, so x can't reach width.
    return (s >> 8) / float(1 << 24);
  };
  for (int i = 0; i < count; ++i) {
    const int x = int(next() * width), y = int(next() * height * 0.7f);
    // Multiplying two draws favours small values, so most stars are dim. Brightness runs from 0.15
    // to just under 0.75, and those above 0.45 also light their four neighbours.
    const float b = 0.15f + 0.6f * next() * next();
    const rgb tint = mix(from_hex(0xB8C8FF), from_hex(0xFFFFFF), next());
    c.add(x, y, tint, b);
    if (b > 0.45f) {
      c.add(x + 1, y, tint, b * 0.35f);
      c.add(x - 1, y, tint, b * 0.35f);
      c.add(x, y + 1, tint, b * 0.35f);
      c.add(x, y - 1, tint, b * 0.35f);
    }
  }
}

// Darkens toward the border so every picture ends in the night colour.
void vignette(canvas& c) {
  const rgb night = from_hex(night_rgb);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float ex = std::min(x, width - 1 - x) / 90.0f, ey = std::min(y, height - 1 - y) / 90.0f;
      // Zero on the outermost pixels and 1 from 90 pixels inwards; the curve below eases both
      // ends, and 45 pixels in gives an even mix.
      const float keep = std::clamp(std::min(ex, ey), 0.0f, 1.0f);
      c.at(x, y) = mix(night, c.at(x, y), keep * keep * (3 - 2 * keep));
    }
}

}  // namespace

bool studio_logo(content_gen::image& out, std::string& error) {
  FcInit();
  canvas c;
  radial_light(c, 512, 330, 520, from_hex(0x2A1B6E), 0.55f);
  // The gem: a hexagon seen from above with facets to its centre.
  mask gem = new_mask();
  const float gx = 512, gy = 290, r = 92;
  float px[6], py[6];
  for (int k = 0; k < 6; ++k) {
    // The quarter turn back puts the first corner straight up, at (512, 198), because y grows
    // downwards.
    const float a = 3.14159265f / 3 * float(k) - 3.14159265f / 2;
    px[k] = gx + r * std::cos(a);
    py[k] = gy + r * std::sin(a);
  }
  for (int k = 0; k < 6; ++k) line(gem, px[k], py[k], px[(k + 1) % 6], py[(k + 1) % 6], 3.2f);
  mask facets = new_mask();
  // The inner hexagon sits 8 pixels higher than the outer one but uses the same angles, so corner
  // k of one joins corner k of the other.
  const float ix = gx, iy = gy - 8, ir = 38;
  float qx[6], qy[6];
  for (int k = 0; k < 6; ++k) {
    const float a = 3.14159265f / 3 * float(k) - 3.14159265f / 2;
    qx[k] = ix + ir * std::cos(a);
    qy[k] = iy + ir * std::sin(a);
  }
  for (int k = 0; k < 6; ++k) {
    line(facets, qx[k], qy[k], qx[(k + 1) % 6], qy[(k + 1) % 6], 1.6f);
    line(facets, qx[k], qy[k], px[k], py[k], 1.3f);
  }
  paint(c, facets, from_hex(0x1FD6C8), 0.6f, 6, from_hex(0x9FFFF4), from_hex(0x3AA8E0), 200, 380);
  // Painted after the facets, so the outline covers the outer ends of their spokes.
  paint(c, gem, from_hex(0x22E0FF), 1.3f, 10, from_hex(0xE8FFFF), from_hex(0x38C8FF), 190, 390);
  mask name = new_mask();
  // The gradient below ends at 530, the baseline given here, so moving the text means moving both.
  if (!letter(name, "Play", "Bold", 118, "QUORIN", 512, 530, 26, error)) return false;
  paint(c, name, from_hex(0x3B8CFF), 0.9f, 9, from_hex(0xFFFFFF), from_hex(0xA8DCFF), 440, 530);
  mask rule = new_mask();
  line(rule, 332, 566, 692, 566, 1.0f);
  paint(c, rule, from_hex(0x22E0FF), 0.8f, 4, from_hex(0x7FEFFF), from_hex(0x7FEFFF), 560, 570);
  mask sub = new_mask();
  if (!letter(sub, "Jura", "Bold", 30, "INTERACTIVE", 512, 612, 14, error)) return false;
  paint(c, sub, from_hex(0x1FD6C8), 0.3f, 4, from_hex(0x9FE8F0), from_hex(0x6FC0D8), 585, 612);
  vignette(c);
  out = c.finish();
  return true;
}

bool title_picture(content_gen::image& out, std::string& error) {
  FcInit();
  canvas c;
  radial_light(c, 512, 250, 620, from_hex(0x2E1A78), 0.6f);
  radial_light(c, 512, 700, 520, from_hex(0x5A1468), 0.35f);
  stars(c, 20261219u, 700);
  // The arena floor: a grid in perspective toward a horizon.
  mask grid = new_mask();
  const float horizon = 520, vx = 512;
  // The lines fan out from 14 pixels apart at the horizon to 150 at y = 800, below the picture, so
  // they run off its lower edge.
  for (int k = -12; k <= 12; ++k) line(grid, vx + float(k) * 14.0f, horizon, vx + float(k) * 150.0f, 800, 0.7f);
  for (int k = 1; k <= 9; ++k) {
    // Squaring k widens the gaps towards the viewer: the first row is about 3 pixels below the
    // horizon, the eighth about 205.
    const float y = horizon + 260.0f * (float(k * k) / 81.0f);
    line(grid, 0, y, 1023, y, 0.6f + float(k) * 0.08f);
  }
  // Fades the grid out towards the horizon, from full at y = 720 to half at 620 and nothing at 520
  // and above. Done before painting, so the glow fades as well.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) grid[std::size_t(y) * width + std::size_t(x)] *= std::clamp((float(y) - horizon) / 200.0f, 0.0f, 1.0f);
  paint(c, grid, from_hex(0x20C8E8), 0.5f, 5, from_hex(0x3FB8E8), from_hex(0x7FE8FF), int(horizon), 768);
  mask title = new_mask();
  if (!letter(title, "Bebas Neue", "Bold", 250, "ZENTAVIK", 512, 400, 18, error)) return false;
  // Magenta rim light behind the cyan-white letters.
  paint(c, title, from_hex(0xD03CFF), 0.9f, 16, from_hex(0xFFFFFF), from_hex(0x38D8FF), 215, 400);
  mask edge = blurred(title, 2);
  // Inside a letter the blur doesn't exceed the title's coverage, so the difference is zero or
  // less and is clamped away. What remains is a thin rim just outside the letters.
  for (std::size_t i = 0; i < edge.size(); ++i) edge[i] = std::clamp((edge[i] - title[i]) * 3.0f, 0.0f, 1.0f);
  // A glow strength of 0 makes add() return at once, so this paints only the rim's gradient.
  paint(c, edge, from_hex(0xFFB040), 0.0f, 1, from_hex(0xFFE7A0), from_hex(0xFF9A30), 215, 400);
  mask tag = new_mask();
  if (!letter(tag, "Play", "Bold", 34, "BREAK THE CRYSTAL ARENA", 512, 470, 8, error)) return false;
  paint(c, tag, from_hex(0xFFB040), 0.45f, 5, from_hex(0xFFF0C8), from_hex(0xFFD27A), 440, 470);
  vignette(c);
  out = c.finish();
  return true;
}

}  // namespace start_pics
