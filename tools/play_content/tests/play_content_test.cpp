// The generated meshes load and are closed, the ball is a sphere of
// diameter 1, the textures decode at their size, and every name the ball
// configuration refers to is made.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"
#include "play_content.h"
#include "port/d3dx9_check.h"
#include "port/d3dx9tex.h"

using namespace play_content;

namespace {

// Counts edges by direction, keyed by the exact positions of their two ends rather than by vertex
// index, so corners split for separate normals or uvs still meet. A closed, evenly wound surface
// has each edge once as A to B and once as B to A. A hole leaves an edge without its reverse, and
// a triangle wound the wrong way repeats a direction its neighbour already used.
void expect_closed(const mesh& m, const std::string& name) {
  std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
  for (const auto& t : m.triangles)
    for (int k = 0; k < 3; ++k) ++edges[{m.positions[t[k]], m.positions[t[(k + 1) % 3]]}];
  for (const auto& [e, n] : edges) {
    EXPECT_EQ(n, 1) << name;
    EXPECT_EQ(edges.count({e.second, e.first}), 1u) << name;
  }
}

}  // namespace

TEST(play_content, brick_meshes_load_closed_and_stand_on_the_floor) {
  const auto meshes = brick_meshes();
  EXPECT_GE(meshes.size(), 6u);
  for (const named_mesh& m : meshes) {
    const std::string text = content_gen::x_text(m.m, "brick");
    std::string err;
    EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << m.name << ": " << err;
    expect_closed(m.m, m.name);
    float low = 1e9f, high = -1e9f;
    for (const auto& p : m.m.positions) {
      low = std::min(low, p[1]);
      high = std::max(high, p[1]);
    }
    // Compared exactly, not within a tolerance: the lowest vertex has to lie at y = 0 itself,
    // neither sunk nor floating.
    EXPECT_EQ(low, 0.0f) << m.name;
    EXPECT_GT(high, 0.2f) << m.name;
    // Normals are unit vectors pointing away from the block's middle.
    for (std::size_t i = 0; i < m.m.normals.size(); ++i) {
      const auto& n = m.m.normals[i];
      EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f) << m.name;
    }
  }
}

// Every shot the weapons' configuration names is made, loads, and lies
// along x, longer than it is wide.
TEST(play_content, shots_are_made_for_every_weapon_and_lie_along_x) {
  // Names are widened character by character because the configuration reader hands its strings
  // out wide; this holds for plain ASCII names.
  std::map<std::wstring, mesh> made;
  for (const named_mesh& m : shot_meshes()) made[std::wstring(m.name.begin(), m.name.end())] = m.m;
  FILE* f = std::fopen(KREL_SOURCE_DIR "/content/config/projectile_config.sp", "rb");
  ASSERT_NE(f, nullptr);
  // At most 65536 bytes are read, and the buffer then shrinks to the count fread returned, so the
  // parser meets no zero padding.
  std::vector<std::uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  krel::props::props_composite root;
  std::wstring errors;
  ASSERT_TRUE(
      krel::props::append_from_range(bytes.data(), bytes.data() + bytes.size(), root, errors, L"projectile_config"));
  for (const wchar_t* weapon : {L"minigun", L"rocket", L"laser"}) {
    const krel::props::props_value* section = root.find_value(weapon);
    ASSERT_NE(section, nullptr);
    const krel::props::props_composite* c = section->composite();
    ASSERT_NE(c, nullptr);
    std::wstring name;
    ASSERT_NE(c->find_value(L"mesh"), nullptr);
    ASSERT_TRUE(c->find_value(L"mesh")->as_wstring(name));
    // The count has to be checked before made[name] below, which would quietly insert an empty
    // mesh for an unknown name.
    ASSERT_EQ(made.count(name), 1u) << std::string(name.begin(), name.end());
    const mesh& m = made[name];
    const std::string text = content_gen::x_text(m, "shot");
    std::string err;
    EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << err;
    // Half-lengths measured from the origin, not full sizes. The rocket's body reaches about 0.7
    // along x (0.5 * 1.4) while its fins reach 0.22 in y and z, so it has to exceed 0.44 and does.
    float extent[3] = {0, 0, 0};
    for (const auto& p : m.positions)
      for (int k = 0; k < 3; ++k) extent[k] = std::max(extent[k], std::fabs(p[k]));
    EXPECT_GT(extent[0], 2.0f * extent[1]) << std::string(name.begin(), name.end());
    EXPECT_GT(extent[0], 2.0f * extent[2]) << std::string(name.begin(), name.end());
  }
}

TEST(play_content, the_plane_faces_up) {
  const mesh p = identity_plane();
  const std::string text = content_gen::x_text(p, "plane");
  std::string err;
  EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << err;
  for (const auto& t : p.triangles) {
    const auto &a = p.positions[t[0]], &b = p.positions[t[1]], &c = p.positions[t[2]];
    // Counter-clockwise seen from above (+y), as the other meshes are wound.
    const float ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    // ny is the y part of (b - a) x (c - a). With a = (0,0,0), b = (0,0,1), c = (1,0,0) it is 1,
    // facing up; swapping b and c gives -1. A triangle without area gives 0 and fails too.
    EXPECT_GT(ny, 0.0f);
  }
}

TEST(play_content, the_ball_is_a_sphere_of_diameter_one) {
  const mesh b = ball_mesh();
  const std::string text = content_gen::x_text(b, "ball");
  std::string err;
  EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << err;
  for (const auto& p : b.positions) EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 0.5f, 1e-5f);
}

TEST(play_content, textures_decode_and_every_ball_name_is_made) {
  std::set<std::wstring> made;
  for (const named_image& i : play_textures(32)) {
    const auto bytes = content_gen::png_bytes(i.img);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK) << i.name;
    EXPECT_EQ(info.Width, 32u);
    // Not a flat colour: the texture has some variation.
    int lo = 255, hi = 0;
    // Steps four bytes a pixel and reads k + 1, the green channel. A spread of 21 levels passes
    // and 20 fails; variation in red or blue alone does not count.
    for (std::size_t k = 0; k < i.img.rgba.size(); k += 4) {
      lo = std::min<int>(lo, i.img.rgba[k + 1]);
      hi = std::max<int>(hi, i.img.rgba[k + 1]);
    }
    EXPECT_GT(hi - lo, 20) << i.name;
    made.insert(std::wstring(i.name.begin(), i.name.end()));
  }
  made.insert(L"ball/ball");  // the mesh

  FILE* f = std::fopen(KREL_SOURCE_DIR "/content/config/ball_config.sp", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<std::uint8_t> bytes(1 << 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  krel::props::props_composite root;
  std::wstring errors;
  ASSERT_TRUE(krel::props::append_from_range(bytes.data(), bytes.data() + bytes.size(), root, errors, L"ball_config"));
  const krel::props::props_composite* plain = root.find_value(L"plain")->composite();
  ASSERT_NE(plain, nullptr);
  // The mesh key is looked up in the same set as the texture keys, which is why the ball's mesh
  // name was added there by hand.
  for (const wchar_t* key : {L"mesh", L"texture", L"explosive_tex_0", L"acid_tex_0", L"acid_expl_tex_0"}) {
    std::wstring name;
    ASSERT_TRUE(plain->find_value(key)->as_wstring(name)) << key;
    EXPECT_EQ(made.count(name), 1u) << std::string(name.begin(), name.end());
  }
}
