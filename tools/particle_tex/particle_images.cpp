/*
 * Computes the particle pictures, the loading picture and the loading dot pixel by pixel from
 * formulas, with no input files. A drawing function starts from a transparent image out of blank,
 * then either hands fill_alpha a formula for the alpha of a white shape, or runs its own loop over
 * put when the colour varies too. Irregular shapes take their randomness from hash through
 * value_noise and fbm, with fixed seeds; straight strokes come from segment_distance. The drawing
 * functions share no state, so they can run in any order and give the same bytes again. all_images
 * calls them with the final sizes and pairs the results with their file names.
 */
#include "particle_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace particle_tex {
namespace {

constexpr float pi = 3.14159265f;

// Four bytes per pixel, zeroed, so pixels that are not drawn stay transparent. The cast comes
// first so that the product is computed as std::size_t rather than int.
image blank(int w, int h) {
  image i;
  i.width = w;
  i.height = h;
  i.rgba.assign(std::size_t(w) * h * 4, 0);
  return i;
}

// Rounds to nearest after clamping: 0.5 becomes 127.5 + 0.5 = 128. The clamp lets callers add up
// light beyond 1, as loading_screen does, and get full brightness instead of a wrapped byte.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void put(image& img, int x, int y, float r, float g, float b, float a) {
  std::uint8_t* p = img.at(x, y);
  p[0] = to_byte(r), p[1] = to_byte(g), p[2] = to_byte(b), p[3] = to_byte(a);
}

// Eases from 0 at e0 to 1 at e1 with no slope at either end. e0 and e1 must differ, since their
// difference is the divisor. Callers write 1 - smooth(...) for a fade-out.
float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// White with alpha from f(u, v) over [-1, 1]^2 at pixel centres, into the
// cell at (cx, cy) of size w x h.
template <class F>
void fill_alpha(image& img, int cx, int cy, int w, int h, F f) {
  // Colour is written as white even where alpha is 0, so blending between neighbouring pixels
  // brings in no dark fringe.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Half a pixel is added so the samples lie symmetrically about 0: with w = 32 they run from
      // -0.969 to 0.969. At that size the outermost row is already past 0.95, where the border
      // factor is 0.
      const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
      // Nothing may reach the border, or the quad's edge shows as a line.
      const float border = 1 - smooth(0.8f, 0.95f, std::max(std::fabs(u), std::fabs(v)));
      put(img, cx + x, cy + y, 1, 1, 1, f(u, v) * border);
    }
}

// Unsigned arithmetic wraps by definition, so the mix is repeatable and negative coordinates cast
// to unsigned are fine as input. Changing a constant redraws the noise, the stars and the bolts.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Takes the low 16 bits as a value from 0 to 1, both ends included.
float lattice(int x, int y, std::uint32_t seed) { return float(hash(std::uint32_t(x), std::uint32_t(y), seed) & 0xFFFF) / 65535.0f; }
float value_noise(float x, float y, std::uint32_t seed) {
  // floor, not a plain cast, keeps the fraction in 0..1 for negative input: x = -0.3 gives ix = -1
  // and fx = 0.7.
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  // Easing the fractions flattens the slope at lattice points, which hides the grid the values sit
  // on.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  // Blends along x on the upper and lower lattice rows, then between the two rows by fy.
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
// Four octaves, with frequency doubling and weight halving. The weights 0.5 + 0.25 + 0.125 +
// 0.0625 add up to 0.9375, so the division brings the result back to 0..1. Octaves use seed to
// seed + 3, so seeds for unrelated noise should lie at least 4 apart.
float fbm(float x, float y, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, freq = 1;
  for (int o = 0; o < 4; ++o, amp *= 0.5f, freq *= 2) sum += amp * value_noise(x * freq, y * freq, seed + o);
  return sum / 0.9375f;
}

float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Projects the point on the line and clamps to the segment, so beyond an end the distance is to
  // that end, which rounds off drawn strokes. A segment of no length is treated as a point instead
  // of dividing by zero.
  const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

image soft_dot(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r2 = u * u + v * v;
    // Squaring makes the slope vanish at the rim as well as the value. Halfway out, r2 = 0.25
    // gives 0.5625.
    return r2 >= 1 ? 0.0f : (1 - r2) * (1 - r2);
  });
  return img;
}

image glow(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r2 = u * u + v * v;
    // Falls off much faster than soft_dot: halfway out it is exp(-1.25) * 0.75, about 0.21. The
    // factor 1 - r2 brings the tail to exactly 0 at the rim.
    return r2 >= 1 ? 0.0f : std::exp(-r2 * 5.0f) * (1 - r2);
  });
  return img;
}

image spark(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r2 = u * u + v * v;
    const float core = std::exp(-r2 * 40.0f);
    const float halo = std::exp(-r2 * 8.0f) * 0.45f;
    // Two crossed streaks: the first is thin in u and long in v, the second the other way round.
    const float glint = std::exp(-std::fabs(u) * 30.0f - v * v * 3) * 0.5f + std::exp(-std::fabs(v) * 30.0f - u * u * 3) * 0.5f;
    // The parts add up to 2.45 at the centre, hence the cap at 1. In the corners r2 exceeds 1, so
    // the max stops the last factor from turning negative.
    return std::min(1.0f, core + halo + glint) * std::max(0.0f, 1 - r2);
  });
  return img;
}

image flare(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r2 = u * u + v * v, r = std::sqrt(r2);
    const float core = std::exp(-r2 * 25.0f);
    const float halo = std::exp(-r * 4.0f) * 0.35f;
    // The arms narrow exponentially across their width and fade linearly to their tips at the edge
    // of the picture.
    const float rays = std::exp(-std::fabs(u) * 60.0f) * (1 - std::fabs(v)) + std::exp(-std::fabs(v) * 60.0f) * (1 - std::fabs(u));
    // 0.7071 is one over the square root of 2, which turns |u - v| and |u + v| into perpendicular
    // distances from the two diagonals. The diagonal rays are shorter than the main ones: their
    // factor reaches 0 at r = 1 / 1.4, about 0.71.
    const float d1 = std::fabs(u - v) * 0.7071f, d2 = std::fabs(u + v) * 0.7071f;
    const float diag = (std::exp(-d1 * 80.0f) + std::exp(-d2 * 80.0f)) * std::max(0.0f, 1 - r * 1.4f) * 0.4f;
    return std::min(1.0f, core + halo + rays * 0.8f + diag) * std::max(0.0f, 1 - r2);
  });
  return img;
}

image sparkle(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r2 = u * u + v * v;
    // A four-pointed star: thin where the arms are long.
    const float star = std::max(0.0f, 1 - std::pow(std::fabs(u), 0.5f) - std::pow(std::fabs(v), 0.5f));
    // On an axis at u = 0.25 the star term is 1 - 0.5 = 0.5, doubled to full strength; on the
    // diagonal at u = v = 0.25 it is 0. The exponential fills in a round centre.
    return std::min(1.0f, star * 2.0f + std::exp(-r2 * 30.0f)) * std::max(0.0f, 1 - r2);
  });
  return img;
}

image ring(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // The band peaks at r = 0.78, just inside the 0.8 where fill_alpha starts to fade the border.
    // The wider inner term adds a quarter-strength haze towards the middle.
    const float band = std::exp(-std::pow((r - 0.78f) / 0.09f, 2.0f));
    const float inner = std::exp(-std::pow((r - 0.6f) / 0.25f, 2.0f)) * 0.25f;
    return r >= 1 ? 0.0f : std::min(1.0f, band + inner);
  });
  return img;
}

image shard(int size) {
  image img = blank(size, size);
  // A sliver of glass: a long thin triangle with bright edges and a paler face.
  const float ax = -0.2f, ay = -0.9f, bx = 0.55f, by = 0.6f, cx = -0.6f, cy = 0.75f;
  // The loop is written out because red changes with the rim, while fill_alpha writes plain white.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
      // Each value tells by its sign which side of one triangle edge the pixel lies on. Equal
      // signs mean inside, and accepting both signs makes the corner order irrelevant.
      const float e0 = (bx - ax) * (v - ay) - (by - ay) * (u - ax);
      const float e1 = (cx - bx) * (v - by) - (cy - by) * (u - bx);
      const float e2 = (ax - cx) * (v - cy) - (ay - cy) * (u - cx);
      const bool inside = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
      const float edge = std::min({segment_distance(u, v, ax, ay, bx, by), segment_distance(u, v, bx, by, cx, cy),
                                   segment_distance(u, v, cx, cy, ax, ay)});
      const float rim = std::exp(-edge * edge * 900.0f);
      // The face grows denser downwards, along 0.35 at v = -1 to 0.6 at v = 1. The rim is added on
      // both sides of the outline, so it also shows just outside the triangle.
      const float face = inside ? 0.35f + 0.25f * (v + 1) * 0.5f : 0.0f;
      put(img, x, y, 0.85f + 0.15f * rim, 0.95f, 1, std::min(1.0f, face + rim));
    }
  return img;
}

image drop(int size) {
  image img = blank(size, size);
  fill_alpha(img, 0, 0, size, size, [](float u, float v) {
    // Round at the bottom (v > 0), drawn to a point at the top.
    const float w = v > 0 ? 0.55f : 0.55f * std::max(0.0f, 1 + v * 0.9f) * (1 + v * 0.9f);
    // With v > 0 both axes are divided by 0.55, which gives a half circle of that radius. Above,
    // dy is 0 and the half width w alone decides: at v = -0.5 it is 0.55 * 0.55 * 0.55, about
    // 0.17.
    const float dy = v > 0 ? v / 0.55f : 0.0f;
    // A vanishing width would divide by almost nothing; 10 simply puts the pixel outside.
    const float dx = w > 0.001f ? u / w : 10.0f;
    const float r2 = dx * dx + dy * dy;
    if (v < -0.95f || r2 >= 1) return 0.0f;
    const float highlight = std::exp(-((u + 0.2f) * (u + 0.2f) + (v - 0.15f) * (v - 0.15f)) * 60.0f);
    // r2 * r2 keeps the body nearly even and drops quickly at the rim. The highlight is a small
    // spot left of the middle.
    return std::min(1.0f, 0.75f * (1 - r2 * r2) + highlight);
  });
  return img;
}

image smoke_sheet(int cell) {
  image img = blank(cell * 2, cell * 2);
  for (int k = 0; k < 4; ++k) {
    // Steps of 31 keep the seeds of the four puffs, and the octave seeds fbm derives from them,
    // apart.
    const std::uint32_t seed = 17u + std::uint32_t(k) * 31u;
    fill_alpha(img, (k % 2) * cell, (k / 2) * cell, cell, cell, [&](float u, float v) {
      const float r2 = u * u + v * v;
      if (r2 >= 1) return 0.0f;
      const float n = fbm(u * 2.2f + 5.0f, v * 2.2f + 3.0f, seed);
      const float falloff = (1 - r2) * (1 - r2);
      // Noise below 0.25 becomes a hole and noise from 0.875 up is full, which breaks the disc
      // into wisps.
      return std::clamp((n - 0.25f) * 1.6f, 0.0f, 1.0f) * falloff * 0.85f;
    });
    // Lighter on top: smoke lit from above.
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        // Has to come after fill_alpha, which sets the colour to white. Alpha in p[3] is left
        // alone. Shade runs from 1 in the top row to about 0.7 in the bottom one; the slight blue
        // excess saturates at the top.
        std::uint8_t* p = img.at((k % 2) * cell + x, (k / 2) * cell + y);
        const float shade = 0.7f + 0.3f * (1 - float(y) / cell);
        p[0] = p[1] = to_byte(shade), p[2] = to_byte(shade * 1.02f);
      }
  }
  return img;
}

image fire_sheet(int cell) {
  image img = blank(cell * 4, cell * 2);
  for (int k = 0; k < 8; ++k) {
    // Frame 0 has age 0 and frame 7 has age 1, so the divisor is one less than the number of
    // frames.
    const float age = k / 7.0f;
    const std::uint32_t seed = 101u + std::uint32_t(k) * 7u;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const float u = (x + 0.5f) / cell * 2 - 1, v = (y + 0.5f) / cell * 2 - 1;
        const float r = std::sqrt(u * u + v * v);
        // The ball grows from 0.55 to 0.95 while noise scales its outline by 0.75 to 1.25. At late
        // ages the outline can pass the cell's edge, so put below gets alpha 0 from r = 1 on,
        // keeping neighbouring frames apart.
        const float radius = 0.55f + 0.4f * age;
        const float n = fbm(u * 3.0f + age * 2.0f, v * 3.0f - age * 3.0f, seed);
        const float edge = radius * (0.75f + 0.5f * n);
        float a = 1 - smooth(edge * 0.6f, edge, r);
        // Burning out: the middle thins first, leaving a ragged shell.
        a *= 1 - age * 0.8f * (1 - smooth(0.0f, edge, r)) * (1 - n);
        a *= 1 - age * 0.55f;
        // Heat falls from the middle outwards and with age: the centre of frame 0 is at 1, that of
        // frame 7 at 0.45 when n is 0.5. Blue follows the square of heat, so it drops out before
        // green and the colour passes through yellow to orange.
        const float heat = std::clamp((1 - r / std::max(edge, 0.01f)) * (1.3f - age) + n * 0.3f, 0.0f, 1.0f);
        // White core, yellow and orange towards the edge; the layer tints it.
        put(img, (k % 4) * cell + x, (k / 4) * cell + y, 1, 0.55f + 0.45f * heat, 0.25f + 0.75f * heat * heat,
            r >= 1 ? 0.0f : a);
      }
  }
  return img;
}

image lightning_strip(int cell_width, int cell_height) {
  image img = blank(cell_width * 4, cell_height);
  for (int k = 0; k < 4; ++k) {
    // A jagged path from top to bottom, with a side branch.
    std::vector<std::pair<float, float>> path;
    const int steps = 14;
    float xpos = 0;
    for (int s = 0; s <= steps; ++s) {
      const float t = float(s) / steps;
      // Each inner step shifts sideways by up to 0.225. The first point stays at 0 and the last
      // takes no shift, but is pulled halfway back to the middle.
      if (s > 0 && s < steps) xpos += (float(hash(std::uint32_t(s), std::uint32_t(k), 7u) & 0xFFFF) / 65535.0f - 0.5f) * 0.45f;
      xpos = std::clamp(xpos, -0.5f, 0.5f);
      path.push_back({s == steps ? xpos * 0.5f : xpos, t * 2 - 1});
    }
    // The branch starts at path point 4, 5, 6 or 4 for the four cells. These indices must stay
    // within the steps + 1 points of the path. Even cells branch to the right and odd ones to the
    // left.
    const int from = 4 + k % 3;
    std::vector<std::pair<float, float>> branch{path[std::size_t(from)]};
    for (int s = 1; s <= 4; ++s) {
      const auto last = branch.back();
      const float side = (k % 2 == 0 ? 1.0f : -1.0f);
      branch.push_back({std::clamp(last.first + side * 0.12f, -0.8f, 0.8f), last.second + 0.12f});
    }
    for (int y = 0; y < cell_height; ++y)
      for (int x = 0; x < cell_width; ++x) {
        const float u = (x + 0.5f) / cell_width * 2 - 1, v = (y + 0.5f) / cell_height * 2 - 1;
        // 10 is larger than distances possible within a cell, so the first segment replaces it.
        float d = 10, db = 10;
        for (std::size_t i = 1; i < path.size(); ++i)
          d = std::min(d, segment_distance(u, v, path[i - 1].first, path[i - 1].second, path[i].first, path[i].second));
        for (std::size_t i = 1; i < branch.size(); ++i)
          db = std::min(db, segment_distance(u, v, branch[i - 1].first, branch[i - 1].second, branch[i].first, branch[i].second));
        // Distances in cell widths: a hot core a few pixels wide and a glow.
        const float core = std::exp(-d * d * 1500.0f) + 0.6f * std::exp(-db * db * 2500.0f);
        const float halo = 0.45f * std::exp(-d * d * 60.0f) + 0.2f * std::exp(-db * db * 150.0f);
        // Fades both ends of the bolt, and below also the cell's sides, where the next bolt's cell
        // begins.
        const float fade = 1 - smooth(0.85f, 1.0f, std::fabs(v));
        const float a = std::min(1.0f, core + halo) * fade * (1 - smooth(0.9f, 1.0f, std::fabs(u)));
        // Core can reach 1.6 where the branch leaves the bolt, so it is capped before it tints.
        // The halo keeps a pale blue and the core turns white.
        const float white = std::min(1.0f, core);
        put(img, k * cell_width + x, y, 0.75f + 0.25f * white, 0.85f + 0.15f * white, 1, a);
      }
  }
  return img;
}

namespace {

// Strokes of the capital letters the loading picture writes, on a 4 x 6 grid
// (x right, y down).
struct stroke {
  float ax, ay, bx, by;
};
// Characters without a case, lower case included, return no strokes and leave a gap in the text.
// New wording may need new cases here.
std::vector<stroke> letter(char c) {
  switch (c) {
    case 'Z': return {{0, 0, 4, 0}, {4, 0, 0, 6}, {0, 6, 4, 6}};
    case 'E': return {{0, 0, 4, 0}, {0, 0, 0, 6}, {0, 3, 3, 3}, {0, 6, 4, 6}};
    case 'N': return {{0, 6, 0, 0}, {0, 0, 4, 6}, {4, 6, 4, 0}};
    case 'T': return {{0, 0, 4, 0}, {2, 0, 2, 6}};
    case 'A': return {{0, 6, 2, 0}, {2, 0, 4, 6}, {1, 3.5f, 3, 3.5f}};
    case 'V': return {{0, 0, 2, 6}, {2, 6, 4, 0}};
    case 'I': return {{2, 0, 2, 6}, {1, 0, 3, 0}, {1, 6, 3, 6}};
    case 'K': return {{0, 0, 0, 6}, {4, 0, 0, 3.5f}, {1.3f, 2.7f, 4, 6}};
    case 'L': return {{0, 0, 0, 6}, {0, 6, 4, 6}};
    case 'O': return {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}};
    case 'D': return {{0, 0, 3, 0}, {3, 0, 4, 1.5f}, {4, 1.5f, 4, 4.5f}, {4, 4.5f, 3, 6}, {3, 6, 0, 6}, {0, 6, 0, 0}};
    case 'G': return {{4, 0, 0, 0}, {0, 0, 0, 6}, {0, 6, 4, 6}, {4, 6, 4, 3}, {4, 3, 2, 3}};
    default: return {};
  }
}

// Distance in pixels from (px, py) to the text drawn with its top left at
// (x0, y0), each grid unit `unit` pixels, letters 6 units apart.
float text_distance(const char* text, float x0, float y0, float unit, float px, float py) {
  // Stays at 1e9 if the text has no strokes, which callers see as too far away to colour anything.
  float d = 1e9f;
  for (int i = 0; text[i]; ++i)
    for (const stroke& s : letter(text[i])) {
      const float ox = x0 + i * 6 * unit;
      d = std::min(d, segment_distance(px, py, ox + s.ax * unit, y0 + s.ay * unit, ox + s.bx * unit, y0 + s.by * unit));
    }
  return d;
}

}  // namespace

image loading_screen(int size) {
  image img = blank(size, size);
  const float s = float(size);
  const float title_unit = s / 64.0f, small_unit = s / 160.0f;
  // A line of n letters is n * 6 - 2 units wide, since the last one has no gap after it. At size
  // 512 a title unit is 8 pixels, so 46 units take 368 and the title starts at x = 72. The counts
  // 8 and 7 must follow the wording below.
  const float title_x = (s - (8 * 6 - 2) * title_unit) / 2, title_y = s * 0.2f;
  const float small_x = (s - (7 * 6 - 2) * small_unit) / 2, small_y = s * 0.62f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // u and v run from 0 to 1 here, not from -1 to 1 as in the particle shapes.
      const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
      // Deep blue-violet night with faint nebula and stars.
      const float neb = fbm(u * 4, v * 4, 5u);
      float r = 0.05f + 0.08f * neb * neb, g = 0.04f + 0.05f * neb, b = 0.12f + 0.16f * neb;
      const std::uint32_t h = hash(std::uint32_t(x), std::uint32_t(y), 3u);
      // About one pixel in 1024 becomes a star, some 256 at size 512. Its brightness uses bits 10
      // to 17, because the low ten are known to be 0 here.
      if ((h & 0x3FF) == 0) {
        const float star = 0.4f + float((h >> 10) & 0xFF) / 255.0f * 0.6f;
        r += star, g += star, b += star;
      }
      // The arena floor: a glowing edge frame seen in perspective.
      const float fy = v - 0.78f;
      if (fy > -0.1f && fy < 0.14f) {
        // Depth goes from 0 at the far end to 1 at the near end, while the half width grows from
        // 0.22 to 0.46. That last value matches the ends of the near edge drawn below.
        const float depth = (fy + 0.1f) / 0.24f;
        const float half = 0.22f + 0.24f * depth;
        const float dx = std::fabs(u - 0.5f);
        // Multiplying by s turns the offset into pixels, so the rails keep their thickness at
        // other picture sizes.
        const float rail = std::exp(-std::pow((dx - half) * s / 2.5f, 2.0f)) * (0.4f + 0.6f * depth);
        const float floor_glow = dx < half ? 0.05f + 0.05f * depth : 0.0f;
        r += floor_glow * 0.6f, g += floor_glow * 0.8f + rail * 0.9f, b += floor_glow + rail;
      }
      const float edge_near = std::exp(-std::pow((v - 0.92f) * s / 2.0f, 2.0f)) * (std::fabs(u - 0.5f) < 0.46f ? 1.0f : 0.0f);
      g += edge_near * 0.8f, b += edge_near * 0.9f;
      // The name: white-gold strokes with a cyan glow; "LOADING" under it.
      const float dt = text_distance("ZENTAVIK", title_x, title_y, title_unit, x + 0.5f, y + 0.5f);
      // Strokes are solid up to 0.45 units from their centre line and gone at 0.75, which is 3.6
      // and 6 pixels at size 512.
      const float core = 1 - smooth(title_unit * 0.45f, title_unit * 0.75f, dt);
      const float halo = std::exp(-dt / (title_unit * 1.6f)) * 0.6f;
      r += core * 1.0f + halo * 0.1f, g += core * 0.92f + halo * 0.55f, b += core * 0.7f + halo * 0.75f;
      const float ds = text_distance("LOADING", small_x, small_y, small_unit, x + 0.5f, y + 0.5f);
      const float small_core = 1 - smooth(small_unit * 0.35f, small_unit * 0.7f, ds);
      r += small_core * 0.7f, g += small_core * 0.85f, b += small_core;
      // Light has been summed without limits up to this point; to_byte caps it. Alpha is 1, so the
      // picture is opaque.
      put(img, x, y, r, g, b, 1);
    }
  return img;
}

image loading_dot(int size) {
  image img = blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // A cyan gem: bright core, soft rim.
      const float core = 1 - smooth(0.25f, 0.45f, r);
      // The second factor takes the halo to 0 at r = 1, before the corners.
      const float halo = std::exp(-r * r * 6.0f) * (1 - smooth(0.8f, 1.0f, r));
      put(img, x, y, 0.55f + 0.45f * core, 0.9f + 0.1f * core, 1, std::min(1.0f, core + halo * 0.8f));
    }
  return img;
}

// The names become paths below the texture folder, with .png added by main. Sheet functions take
// the size of one cell: fire at 64 gives 256 x 128 pixels.
std::vector<named_image> all_images() {
  return {
      {"particle/soft_dot", soft_dot(64)},
      {"particle/glow", glow(64)},
      {"particle/spark", spark(32)},
      {"particle/flare", flare(128)},
      {"particle/sparkle", sparkle(32)},
      {"particle/ring", ring(128)},
      {"particle/shard", shard(32)},
      {"particle/drop", drop(32)},
      {"particle/smoke", smoke_sheet(64)},
      {"particle/fire", fire_sheet(64)},
      {"particle/lightning", lightning_strip(64, 256)},
      {"logo/loadingScreen", loading_screen(512)},
      {"loadingDot", loading_dot(64)},
  };
}

}  // namespace particle_tex
