/*
 * Builds a sky sphere, the texture that goes on it and a rock slab, from arithmetic alone. The
 * texture and the rock both draw on noise that hashes lattice positions, with no generator state,
 * so equal arguments give equal results and points may be computed in any order. The sphere and
 * the texture share one mapping from texture coordinates to directions and must keep sharing it,
 * or the picture would slide over the mesh. Both meshes end with a pass that makes the winding
 * agree with the normals already stored.
 */
#include "backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace space_backdrop {

namespace {

using content_gen::image;
using content_gen::mesh;
using vec3 = std::array<float, 3>;

constexpr float pi = 3.14159265f;

// Negative coordinates are fine, since they wrap to unsigned before the multiplication. The low 24
// bits fit a float exactly, and the result covers 0 to 1 with both ends possible.
float hash3(int x, int y, int z, unsigned seed) {
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(z) * 83492791u ^
                    (seed * 2654435761u);
  h ^= h >> 13;
  h *= 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Smooth value noise in 3-D, so the sky wraps without a seam.
float noise(float x, float y, float z, unsigned seed) {
  // Floor, not a plain cast, keeps cells even across zero: -0.3 lies in cell -1 at fraction 0.7,
  // where a cast would give cell 0 and a negative fraction.
  const int ix = int(std::floor(x)), iy = int(std::floor(y)), iz = int(std::floor(z));
  const float fx = x - float(ix), fy = y - float(iy), fz = z - float(iz);
  auto s = [](float t) { return t * t * (3 - 2 * t); };
  const float u = s(fx), v = s(fy), w = s(fz);
  float r = 0;
  // The bits of k pick one of the cell's eight corners. The corner weights add up to 1, so the
  // result stays within 0..1.
  for (int k = 0; k < 8; ++k) {
    const int dx = k & 1, dy = (k >> 1) & 1, dz = (k >> 2) & 1;
    r += hash3(ix + dx, iy + dy, iz + dz, seed) * (dx ? u : 1 - u) * (dy ? v : 1 - v) * (dz ? w : 1 - w);
  }
  return r;
}

float fbm(vec3 p, float scale, int octaves, unsigned seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave takes its own seed, so that the layers don't repeat one another.
    sum += amp * noise(p[0] * scale, p[1] * scale, p[2] * scale, seed + unsigned(o) * 17u);
    norm += amp;
    amp *= 0.5f;
    scale *= 2.03f;
  }
  // Dividing by the summed amplitudes brings the total back to 0..1 for any octave count above
  // zero; three octaves sum to 0.875.
  return sum / norm;
}

vec3 direction(float u, float v) {
  const float lon = u * 2 * pi, lat = v * pi;
  return {std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
}

vec3 sub(vec3 a, vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec3 cross(vec3 a, vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
vec3 unit(vec3 a) {
  const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // A zero-length vector, as from a degenerate triangle, becomes straight up instead of a division
  // by zero.
  return l > 0 ? vec3{a[0] / l, a[1] / l, a[2] / l} : vec3{0, 1, 0};
}

// Winds every triangle so that it faces along its first vertex's normal.
void orient(mesh& m) {
  for (auto& t : m.triangles) {
    // Swapping the last two indices reverses the cross product but keeps t[0], whose normal was
    // the one tested. A triangle of zero area is left as it is.
    const vec3 c = cross(sub(m.positions[t[1]], m.positions[t[0]]), sub(m.positions[t[2]], m.positions[t[0]]));
    const vec3& n = m.normals[t[0]];
    if (c[0] * n[0] + c[1] * n[1] + c[2] * n[2] < 0) std::swap(t[1], t[2]);
  }
}

}  // namespace

// The column at u = 1 repeats the one at u = 0, so the last slice doesn't run its texture
// backwards from nearly 1 to 0. With 48 slices and 24 stacks that makes 49 * 25 = 1225 vertices.
// Both arguments must be at least 1, as they are divisors.
mesh sky_sphere(int slices, int stacks) {
  mesh m;
  for (int j = 0; j <= stacks; ++j)
    for (int i = 0; i <= slices; ++i) {
      const float u = float(i) / float(slices), v = float(j) / float(stacks);
      const vec3 d = direction(u, v);
      m.positions.push_back(d);
      m.normals.push_back({-d[0], -d[1], -d[2]});  // towards the viewer inside
      m.uvs.push_back({u, v});
    }
  const auto at = [&](int i, int j) { return std::uint32_t(j * (slices + 1) + i); };
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      // Each quad gives two triangles except at the poles, where one of them would have two
      // corners on the same point and is left out.
      if (j > 0) m.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      if (j < stacks - 1) m.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  // At the poles the first vertex's normal is the pole's, which still
  // points inwards there.
  orient(m);
  return m;
}

image nebula(int width, int height) {
  image img;
  img.width = width;
  img.height = height;
  img.rgba.assign(std::size_t(width) * height * 4, 255);
  const vec3 night{0.03f, 0.027f, 0.095f}, violet{0.16f, 0.09f, 0.36f}, magenta{0.55f, 0.12f, 0.45f},
      teal{0.05f, 0.42f, 0.5f};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Sampling at texel centres puts the first and last columns half a texel either side of u =
      // 0, so they are one ordinary step apart.
      const vec3 d = direction((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height));
      // A band of cloud across the sky, thickest near the horizon.
      const float band = std::exp(-std::pow((d[1] + 0.15f * std::sin(d[0] * 2.0f)) * 2.2f, 2.0f));
      // The offset and clamp cut the noise into patches: fbm values under about 0.28 leave clear
      // sky, and the power thins the edges of the rest.
      const float cloud = std::pow(std::clamp(fbm(d, 2.2f, 6, 3u) * 1.6f - 0.45f, 0.0f, 1.0f), 1.6f) * band;
      const float tint = fbm(d, 1.3f, 3, 9u);
      const float wisps = std::pow(std::clamp(fbm(d, 5.0f, 5, 21u) * 1.8f - 0.7f, 0.0f, 1.0f), 2.0f) * band;
      vec3 c = night;
      for (int k = 0; k < 3; ++k) {
        c[k] += (violet[k] - night[k]) * std::clamp(band * 0.8f + cloud, 0.0f, 1.0f) * 0.7f;
        // Magenta and teal regions blend into each other, never meet at an edge.
        const float m = std::clamp((tint - 0.4f) / 0.2f, 0.0f, 1.0f);
        // The two colours run in opposite directions. At a tint of 0.4 or less clouds are teal and
        // wisps magenta, from 0.6 it is the reverse, and at 0.5 both are the same even mix.
        const float accent = teal[k] + (magenta[k] - teal[k]) * m;
        const float other = magenta[k] + (teal[k] - magenta[k]) * m;
        c[k] += accent * cloud * 0.55f + other * wisps * 0.35f;
      }
      // Stars: sparse cells each holding one, a few bright ones with a halo.
      const float cells = 180.0f;
      // The grid is cut through 3-D space rather than the texture, so star size doesn't stretch
      // near the poles and cells pass unbroken through the seam.
      const int cx = int(std::floor(d[0] * cells)), cy = int(std::floor(d[1] * cells)), cz = int(std::floor(d[2] * cells));
      const float h = hash3(cx, cy, cz, 77u);
      // About 7 in 100 cells pass. The same hash then sets the brightness: 0.965 gives bright =
      // 0.5, hence a peak of 0.8 and a falloff factor of 4.
      if (h > 0.93f) {
        const vec3 centre{(float(cx) + hash3(cx, cy, cz, 78u)) / cells, (float(cy) + hash3(cx, cy, cz, 79u)) / cells,
                          (float(cz) + hash3(cx, cy, cz, 80u)) / cells};
        const vec3 off = sub(d, centre);
        // Measured in cell widths. The centre may lie off the unit sphere, and such a star shows
        // fainter.
        const float r = std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) * cells;
        const float bright = (h - 0.93f) / 0.07f;
        const float glow = std::exp(-r * r * (6.0f - 4.0f * bright)) * (0.4f + 0.8f * bright);
        const vec3 star = hash3(cx, cy, cz, 81u) > 0.7f ? vec3{1.0f, 0.9f, 0.7f} : vec3{0.8f, 0.9f, 1.0f};
        for (int k = 0; k < 3; ++k) c[k] += star[k] * glow;
      }
      std::uint8_t* p = img.at(x, y);
      // Clouds and stars may add up to more than 1, so the clamp has to come before the conversion
      // to bytes. Alpha keeps the 255 from the initial fill.
      for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
    }
  return img;
}

// Computes the outline points first and then emits triangles that share no vertices, so each facet
// keeps its own flat normal. The fan, the five bands and the tip come to 48 + 480 + 48 = 576
// triangles.
mesh rock_platform(unsigned seed) {
  // Rings of the outline from the top down, each smaller and rougher; the
  // last closes at a jagged tip.
  const int around = 48;
  struct ring {
    float y, scale, rough;
  };
  // The first ring must keep y and roughness at 0, as that is what makes the top flat and level.
  const ring rings[] = {{0.0f, 1.0f, 0.0f},   {-0.06f, 1.02f, 0.02f}, {-0.22f, 0.95f, 0.06f},
                        {-0.45f, 0.78f, 0.1f}, {-0.7f, 0.5f, 0.12f},   {-0.88f, 0.22f, 0.1f}};
  const int ring_count = int(std::size(rings));
  std::vector<std::vector<vec3>> points{std::size_t(ring_count)};
  for (int r = 0; r < ring_count; ++r)
    for (int i = 0; i < around; ++i) {
      const float a = 2 * pi * float(i) / float(around);
      // A rounded square, so the slab fills the field's rectangle.
      const float c = std::cos(a), s = std::sin(a);
      // Stretches the circle to the curve where the sixth powers of x and z sum to a constant. At
      // 0 degrees k is 1 and x reaches 0.5; at 45 degrees k is about 1.26, so x and z are both
      // near 0.445 instead of 0.354.
      const float k = 1.0f / std::pow(std::pow(std::fabs(c), 6.0f) + std::pow(std::fabs(s), 6.0f), 1.0f / 6.0f);
      // Noise is read at a point on the circle, not at the angle, so the outline meets itself
      // after the last step. It can only pull points inwards.
      const float bump = 1.0f - rings[r].rough * fbm({c * 2, float(r) * 0.7f, s * 2}, 1.7f, 3, seed);
      const float y = rings[r].y - (r > 0 ? rings[r].rough * 1.5f * fbm({c, s, float(r)}, 3.0f, 2, seed + 5) : 0.0f);
      points[std::size_t(r)].push_back({0.5f * c * k * rings[r].scale * bump, y, 0.5f * s * k * rings[r].scale * bump});
    }
  mesh m;
  auto face = [&](vec3 a, vec3 b, vec3 c, vec3 outward_hint) {
    vec3 n = unit(cross(sub(b, a), sub(c, a)));
    // Corrects the normal alone; the vertices stay in the order given, which the orient call at
    // the end may change.
    if (n[0] * outward_hint[0] + n[1] * outward_hint[1] + n[2] * outward_hint[2] < 0) n = {-n[0], -n[1], -n[2]};
    const std::uint32_t base = std::uint32_t(m.positions.size());
    for (const vec3& p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      // Projected along the face's strongest axis, a few repeats a side.
      if (std::fabs(n[1]) > 0.7f)
        m.uvs.push_back({p[0] * 3.0f, p[2] * 3.0f});
      else if (std::fabs(n[0]) > std::fabs(n[2]))
        m.uvs.push_back({p[2] * 3.0f, -p[1] * 3.0f});
      else
        m.uvs.push_back({p[0] * 3.0f, -p[1] * 3.0f});
    }
    m.triangles.push_back({base, base + 1, base + 2});
  };
  // The top: a fan about the centre.
  for (int i = 0; i < around; ++i)
    face({0, 0, 0}, points[0][std::size_t(i)], points[0][std::size_t((i + 1) % around)], {0, 1, 0});
  for (int r = 0; r + 1 < ring_count; ++r)
    for (int i = 0; i < around; ++i) {
      const vec3& a = points[std::size_t(r)][std::size_t(i)];
      const vec3& b = points[std::size_t(r)][std::size_t((i + 1) % around)];
      const vec3& c = points[std::size_t(r + 1)][std::size_t((i + 1) % around)];
      const vec3& d = points[std::size_t(r + 1)][std::size_t(i)];
      // The sum of the two upper points, without height, leads away from the vertical axis, which
      // the rock surrounds.
      const vec3 out{a[0] + b[0], 0.0f, a[2] + b[2]};
      face(a, b, c, out);
      face(a, c, d, out);
    }
  // Slightly off the axis, so the underside isn't symmetrical.
  const vec3 tip{0.03f, -1.0f, -0.02f};
  for (int i = 0; i < around; ++i) {
    const vec3& a = points.back()[std::size_t(i)];
    const vec3& b = points.back()[std::size_t((i + 1) % around)];
    face(a, tip, b, {a[0] + b[0], -0.5f, a[2] + b[2]});
  }
  orient(m);
  return m;
}

}  // namespace space_backdrop
