// The weapons' shots, lying along x (the game turns them up the field):
// a long thin laser bolt, a short minigun tracer and a finned rocket.
#include <cmath>

#include "content.h"
#include "play_content.h"

namespace play_content {
namespace {

// The sphere of radius 0.5 stretched per axis, normals kept perpendicular.
mesh ellipsoid(float sx, float sy, float sz) {
  mesh m = content_gen::sphere_mesh(0.5f, 20, 12);
  for (auto& p : m.positions) p = {p[0] * sx, p[1] * sy, p[2] * sz};
  for (auto& n : m.normals) {
    std::array<float, 3> v{n[0] / sx, n[1] / sy, n[2] / sz};
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    n = {v[0] / l, v[1] / l, v[2] / l};
  }
  return m;
}

void append(mesh& to, const mesh& from) {
  const auto base = static_cast<std::uint32_t>(to.positions.size());
  to.positions.insert(to.positions.end(), from.positions.begin(), from.positions.end());
  to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
  to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
  for (const auto& t : from.triangles) to.triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// A thin upright fin at the tail; turned a quarter round x when `flat`.
mesh fin(bool flat) {
  mesh f = bevelled_prism({{-0.5f, -0.02f}, {-0.2f, -0.02f}, {-0.2f, 0.02f}, {-0.5f, 0.02f}}, 0.44f, 0.01f, 1);
  for (auto& p : f.positions) p[1] -= 0.22f;
  if (!flat) return f;
  // Swapping y and z mirrors the fin, so its triangles turn round too.
  for (auto& p : f.positions) std::swap(p[1], p[2]);
  for (auto& n : f.normals) std::swap(n[1], n[2]);
  for (auto& t : f.triangles) std::swap(t[1], t[2]);
  return f;
}

}  // namespace

std::vector<named_mesh> shot_meshes() {
  mesh rocket = ellipsoid(1.4f, 0.26f, 0.26f);
  append(rocket, fin(false));
  append(rocket, fin(true));
  return {
      {"shot/laser", ellipsoid(1.4f, 0.12f, 0.12f)},
      {"shot/minigun", ellipsoid(0.45f, 0.14f, 0.14f)},
      {"shot/rocket", rocket},
  };
}

}  // namespace play_content
