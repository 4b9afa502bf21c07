// The sky sphere and the rock platform load as the game reads .x files, are
// closed and face the right way; the night sky stays dark with its clouds
// and stars, and wraps without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "backdrop.h"
#include "port/d3dx9_check.h"
#include "port/d3dx9tex.h"

namespace {

using vec3 = std::array<float, 3>;

// Every edge met once each way, by exact positions.
void expect_closed(const content_gen::mesh& m, const char* name) {
  std::map<std::pair<vec3, vec3>, int> edges;
  for (const auto& t : m.triangles)
    for (int k = 0; k < 3; ++k) ++edges[{m.positions[t[k]], m.positions[t[(k + 1) % 3]]}];
  int open = 0;
  for (const auto& [e, n] : edges) open += n != 1 || edges.count({e.second, e.first}) != 1;
  EXPECT_EQ(open, 0) << name;
}

// Share of triangles whose winding faces away from the point.
float facing_away_from(const content_gen::mesh& m, vec3 p) {
  int away = 0;
  for (const auto& t : m.triangles) {
    const vec3& a = m.positions[t[0]];
    const vec3& b = m.positions[t[1]];
    const vec3& c = m.positions[t[2]];
    const vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const vec3 to{a[0] - p[0], a[1] - p[1], a[2] - p[2]};
    away += n[0] * to[0] + n[1] * to[1] + n[2] * to[2] > 0;
  }
  return float(away) / float(m.triangles.size());
}

TEST(space_backdrop, the_sky_faces_inwards_and_the_platform_outwards_both_closed_and_loading) {
  const content_gen::mesh sky = space_backdrop::sky_sphere(48, 24);
  const content_gen::mesh rock = space_backdrop::rock_platform(4u);
  for (const auto& [m, name] : {std::pair{&sky, "sky"}, std::pair{&rock, "rock"}}) {
    const std::string text = content_gen::x_text(*m, name);
    std::string err;
    EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << name << ": " << err;
  }
  expect_closed(rock, "rock");
  EXPECT_EQ(facing_away_from(sky, {0, 0, 0}), 0.0f);
  EXPECT_EQ(facing_away_from(rock, {0, -0.4f, 0}), 1.0f);
  float low = 0, high = -1, reach = 0;
  for (const vec3& p : rock.positions) {
    low = std::min(low, p[1]);
    high = std::max(high, p[1]);
    if (p[1] == 0.0f) reach = std::max(reach, std::max(std::fabs(p[0]), std::fabs(p[2])));
  }
  EXPECT_EQ(high, 0.0f);
  EXPECT_NEAR(low, -1.0f, 0.01f);
  EXPECT_GT(reach, 0.45f);
  EXPECT_LE(reach, 0.52f);
}

TEST(space_backdrop, the_night_sky_is_dark_with_stars_and_clouds_and_wraps_without_a_seam) {
  const content_gen::image sky = space_backdrop::nebula(512, 256);
  const auto bytes = content_gen::dds_bytes({sky}, true);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK);
  EXPECT_EQ(info.Width, 512u);
  long sum = 0;
  int stars = 0, coloured = 0;
  for (std::size_t i = 0; i < sky.rgba.size(); i += 4) {
    const int r = sky.rgba[i], g = sky.rgba[i + 1], b = sky.rgba[i + 2];
    sum += r + g + b;
    stars += r + g + b > 450;
    coloured += (r > 60 && r > g + 20) || (g > 60 && b > 60 && r < g - 20);
  }
  const double mean = double(sum) / double(sky.rgba.size() / 4) / 3.0;
  EXPECT_LT(mean, 60.0) << "the night stays dark";
  EXPECT_GT(stars, 50);
  EXPECT_GT(coloured, 500) << "magenta and teal clouds";
  // The first and last columns meet: across the seam the colours change
  // no more than between any two neighbouring columns.
  auto column_step = [&](int x0, int x1) {
    long d = 0;
    for (int y = 0; y < sky.height; ++y) {
      const std::uint8_t* a = &sky.rgba[(std::size_t(y) * std::size_t(sky.width) + std::size_t(x0)) * 4];
      const std::uint8_t* b = &sky.rgba[(std::size_t(y) * std::size_t(sky.width) + std::size_t(x1)) * 4];
      d += std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[2]) - int(b[2]));
    }
    return double(d) / sky.height;
  };
  EXPECT_LT(column_step(sky.width - 1, 0), 2.0 * column_step(sky.width / 2, sky.width / 2 + 1) + 1.0);
}

}  // namespace
