// Procedural meshes: boxes and a sphere, with normals and texture
// coordinates, wound counter-clockwise seen from outside (as modelling
// tools write .x files; the loader turns them left-handed).
#include <cmath>

#include "content.h"

namespace content_gen {
namespace {

void orient_outward(mesh& m) {
  for (auto& t : m.triangles) {
    const auto &a = m.positions[t[0]], &b = m.positions[t[1]], &c = m.positions[t[2]];
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float cr[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const auto& n = m.normals[t[0]];
    if (cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] < 0) std::swap(t[1], t[2]);
  }
}

}  // namespace

mesh box_mesh(float sx, float sy, float sz) {
  mesh m;
  const float h[3] = {sx / 2, sy / 2, sz / 2};
  for (int axis = 0; axis < 3; ++axis)
    for (int sign : {1, -1}) {
      int u = (axis + 1) % 3, w = (axis + 2) % 3;
      std::uint32_t base = std::uint32_t(m.positions.size());
      for (int k = 0; k < 4; ++k) {
        std::array<float, 3> p{}, n{};
        float su = (k == 1 || k == 2) ? 1.f : -1.f, sw = k >= 2 ? 1.f : -1.f;
        p[axis] = float(sign) * h[axis];
        p[u] = su * h[u];
        p[w] = sw * h[w];
        n[axis] = float(sign);
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back({(su + 1) / 2, (1 - sw) / 2});
      }
      m.triangles.push_back({base, base + 1, base + 2});
      m.triangles.push_back({base, base + 2, base + 3});
    }
  orient_outward(m);
  return m;
}

mesh sphere_mesh(float radius, int slices, int stacks) {
  mesh m;
  const float pi = 3.14159265358979f;
  for (int s = 0; s <= stacks; ++s)
    for (int k = 0; k <= slices; ++k) {
      // The seam repeats the first column and the poles are exact, so the
      // surface closes on equal positions.
      float theta = pi * float(s) / float(stacks), phi = 2 * pi * float(k % slices) / float(slices);
      float r = (s == 0 || s == stacks) ? 0.0f : std::sin(theta);
      float y = s == 0 ? 1.0f : s == stacks ? -1.0f : std::cos(theta);
      std::array<float, 3> n = {r * std::cos(phi), y, r * std::sin(phi)};
      m.normals.push_back(n);
      m.positions.push_back({n[0] * radius, n[1] * radius, n[2] * radius});
      m.uvs.push_back({float(k) / float(slices), float(s) / float(stacks)});
    }
  auto at = [&](int s, int k) { return std::uint32_t(s * (slices + 1) + k); };
  for (int s = 0; s < stacks; ++s)
    for (int k = 0; k < slices; ++k) {
      if (s > 0) m.triangles.push_back({at(s, k), at(s + 1, k), at(s, k + 1)});
      if (s + 1 < stacks) m.triangles.push_back({at(s, k + 1), at(s + 1, k), at(s + 1, k + 1)});
    }
  orient_outward(m);
  return m;
}

}  // namespace content_gen
