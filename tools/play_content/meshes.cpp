// Brick blocks: an outline raised into a prism whose top edges are bevelled.
// Every face has its own vertices so edges stay crisp under the key light.
#include <cmath>

#include "content.h"
#include "play_content.h"

namespace play_content {
namespace {

using vec3 = std::array<float, 3>;

vec3 sub(vec3 a, vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec3 cross(vec3 a, vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// The vector must not have length 0, so faces need three corners that are not on one line.
vec3 unit(vec3 a) {
  const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / l, a[1] / l, a[2] / l};
}

// One flat quad, or a triangle when c == d, facing away from `inside`.
void add_face(mesh& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 inside, float u_scale) {
  // The test is for exact equality, so a caller asks for a triangle by passing the same point
  // twice.
  const bool triangle = c == d;
  // The normal comes from a, b and c alone; d is taken to lie in their plane.
  vec3 n = unit(cross(sub(b, a), sub(c, a)));
  const vec3 out = sub(a, inside);
  // Turns the normal away from `inside`, so callers need not care about the corner order for
  // lighting.
  if (n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0) n = {-n[0], -n[1], -n[2]};
  // Has to be read before the corners are added, because the triangles index from the face's first
  // vertex.
  const std::uint32_t base = std::uint32_t(m.positions.size());
  std::vector<vec3> corners{a, b, c};
  if (!triangle) corners.push_back(d);
  for (const vec3& p : corners) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    // Projected along the face's strongest axis.
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]);
    // Ties go to y, so upward faces are mapped from x and z. With a scale of 0.5, x from -1 to 1
    // covers the texture once; the 3 wide brick runs from -0.25 to 1.25.
    if (ay >= ax && ay >= std::fabs(n[2]))
      m.uvs.push_back({p[0] * u_scale + 0.5f, p[2] * u_scale + 0.5f});
    else if (ax >= std::fabs(n[2]))
      m.uvs.push_back({p[2] * u_scale + 0.5f, 1.0f - p[1] * u_scale});
    else
      m.uvs.push_back({p[0] * u_scale + 0.5f, 1.0f - p[1] * u_scale});
  }
  m.triangles.push_back({base, base + 1, base + 2});
  if (!triangle) m.triangles.push_back({base, base + 2, base + 3});
}

// Counter-clockwise seen from outside, as modelling tools write .x files.
void orient_outward(mesh& m) {
  // Needs the normals in place and leaves them unchanged. One vertex normal is enough because a
  // face's vertices share it; a triangle whose winding disagrees has its last two indices swapped.
  for (auto& t : m.triangles) {
    const vec3 c = cross(sub(m.positions[t[1]], m.positions[t[0]]), sub(m.positions[t[2]], m.positions[t[0]]));
    const vec3& n = m.normals[t[0]];
    if (c[0] * n[0] + c[1] * n[1] + c[2] * n[2] < 0) std::swap(t[1], t[2]);
  }
}

// The outline moved inwards by d along each corner's mitre.
std::vector<std::array<float, 2>> inset(const std::vector<std::array<float, 2>>& o, float d) {
  // The outline must be counter-clockwise, or it grows instead of shrinking. Neighbouring points
  // must differ, since edge lengths are divisors. The point count and order are kept, which
  // bevelled_prism relies on.
  const std::size_t n = o.size();
  std::vector<std::array<float, 2>> out(n);
  // Counter-clockwise outlines: the inward normal of an edge (dx, dz) is (-dz, dx).
  for (std::size_t i = 0; i < n; ++i) {
    const auto& p = o[(i + n - 1) % n];
    const auto& c = o[i];
    const auto& q = o[(i + 1) % n];
    float e1[2] = {c[0] - p[0], c[1] - p[1]}, e2[2] = {q[0] - c[0], q[1] - c[1]};
    const float l1 = std::hypot(e1[0], e1[1]), l2 = std::hypot(e2[0], e2[1]);
    const float n1[2] = {-e1[1] / l1, e1[0] / l1}, n2[2] = {-e2[1] / l2, e2[0] / l2};
    float m[2] = {n1[0] + n2[0], n1[1] + n2[1]};
    const float ml = std::hypot(m[0], m[1]);
    m[0] /= ml;
    m[1] /= ml;
    // Lengthens the step along the mitre so both edges move by exactly d. At a right angle the dot
    // product is 0.7071, so d = 0.08 gives k = 0.113, which is 0.08 along each axis.
    const float k = d / (m[0] * n1[0] + m[1] * n1[1]);
    out[i] = {c[0] + m[0] * k, c[1] + m[1] * k};
  }
  return out;
}

std::vector<std::array<float, 2>> rect(float w, float d) {
  return {{-w / 2, -d / 2}, {w / 2, -d / 2}, {w / 2, d / 2}, {-w / 2, d / 2}};
}

// Turn is the angle of the first corner in radians. Growing angles give the counter-clockwise
// order inset needs.
std::vector<std::array<float, 2>> regular(int sides, float r, float turn) {
  std::vector<std::array<float, 2>> o;
  for (int i = 0; i < sides; ++i) {
    const float a = turn + 6.2831853f * float(i) / float(sides);
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

std::vector<std::array<float, 2>> cross_outline(float size, float arm) {
  // Twelve corners, counter-clockwise from the lower arm. Arm must be smaller than size, or the
  // notches vanish.
  const float s = size / 2, a = arm / 2;
  return {{-a, -s}, {a, -s}, {a, -a}, {s, -a}, {s, a}, {a, a}, {a, s}, {-a, s}, {-a, a}, {-s, a}, {-s, -a}, {-a, -a}};
}

}  // namespace

// Stacks rings of equal point count, joins neighbouring rings with quads and closes both ends with
// fans. steps must be at least 1 as it is a divisor, and bevel has to stay below h and small
// enough for the inset outline not to cross itself. A rectangle with one step gives 3 rings, so 8
// quads and 8 cap triangles.
mesh bevelled_prism(const std::vector<std::array<float, 2>>& outline, float h, float bevel, int steps) {
  mesh m;
  const vec3 inside{0.0f, h / 2, 0.0f};
  const float u_scale = 0.5f;
  // Rings from the base up: the outline at 0, then the bevel's rings.
  std::vector<std::vector<vec3>> rings;
  auto ring = [&](float in, float y) {
    std::vector<vec3> r;
    for (const auto& p : inset(outline, in)) r.push_back({p[0], y, p[1]});
    rings.push_back(r);
  };
  ring(0.0f, 0.0f);
  // Follows a quarter circle, from inset 0 at height h - bevel to inset bevel at height h. One
  // step gives a flat chamfer: a 0.8 high block with bevel 0.08 has rings at 0, 0.72 and 0.8. More
  // steps round the edge off.
  for (int s = 0; s <= steps; ++s) {
    const float a = 1.5707963f * float(s) / float(steps);
    ring(bevel * (1.0f - std::cos(a)), h - bevel + bevel * std::sin(a));
  }
  const std::size_t n = outline.size();
  for (std::size_t r = 0; r + 1 < rings.size(); ++r)
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      // The corners go round the quad, along the lower ring and back along the upper one, as
      // add_face splits it along the diagonal from the first to the third.
      add_face(m, rings[r][i], rings[r][j], rings[r + 1][j], rings[r + 1][i], inside, u_scale);
    }
  // Caps as fans from the centre (the outlines are star-shaped about it).
  const vec3 top_c{0.0f, h, 0.0f}, bottom_c{0.0f, 0.0f, 0.0f};
  const auto& top = rings.back();
  const auto& bottom = rings.front();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    // The repeated last corner marks a triangle. The reference point lies below the top cap and
    // above the bottom cap, so their normals point straight up and down.
    add_face(m, top_c, top[i], top[j], top[j], {0.0f, -1.0f, 0.0f}, u_scale);
    add_face(m, bottom_c, bottom[j], bottom[i], bottom[i], {0.0f, 1.0f, 0.0f}, u_scale);
  }
  // Runs last, since it works on the finished triangles and their normals.
  orient_outward(m);
  return m;
}

std::vector<named_mesh> brick_meshes() {
  return {
      {"brick/block", bevelled_prism(rect(2.0f, 1.0f), 0.8f, 0.08f, 1)},
      {"brick/long", bevelled_prism(rect(3.0f, 1.0f), 0.8f, 0.08f, 1)},
      {"brick/rounded", bevelled_prism(rect(2.0f, 1.0f), 0.8f, 0.2f, 4)},
      {"brick/hexagon", bevelled_prism(regular(6, 0.6f, 0.0f), 0.8f, 0.08f, 1)},
      {"brick/cross", bevelled_prism(cross_outline(1.6f, 0.6f), 0.8f, 0.06f, 1)},
      {"brick/plate", bevelled_prism(rect(2.0f, 1.0f), 0.3f, 0.05f, 1)},
      {"brick/crystal", bevelled_prism(regular(8, 0.6f, 0.3926991f), 1.0f, 0.35f, 2)},
  };
}

mesh identity_plane() {
  mesh m;
  for (int k = 0; k < 4; ++k) {
    // Corners go round the unit square in x and z. v is flipped, so the edge at z = 0.5 gets v =
    // 0.
    const float x = (k == 1 || k == 2) ? 0.5f : -0.5f, z = k >= 2 ? 0.5f : -0.5f;
    m.positions.push_back({x, 0.0f, z});
    m.normals.push_back({0.0f, 1.0f, 0.0f});
    m.uvs.push_back({x + 0.5f, 0.5f - z});
  }
  m.triangles = {{0, 1, 2}, {0, 2, 3}};
  // As listed, both triangles face down, against their upward normals, so this call reverses them:
  // 0, 1, 2 becomes 0, 2, 1.
  orient_outward(m);
  return m;
}

mesh ball_mesh() { return content_gen::sphere_mesh(0.5f, 24, 16); }

}  // namespace play_content
