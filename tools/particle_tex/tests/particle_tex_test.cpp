// The particle pictures decode as the texture loader reads them, with their
// shapes where the layers expect them.
#include <gtest/gtest.h>

#include <set>

#include "particle_images.h"
#include "port/d3dx9tex.h"

using namespace particle_tex;

namespace {

int alpha(const image& img, int x, int y) { return const_cast<image&>(img).at(x, y)[3]; }

}  // namespace

TEST(particle_tex, every_picture_decodes_as_png_with_its_size) {
  std::set<std::string> names;
  for (const auto& [name, picture] : all_images()) {
    EXPECT_TRUE(names.insert(name).second) << name;
    const auto bytes = content_gen::png_bytes(picture);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK) << name;
    EXPECT_EQ(info.Width, UINT(picture.width)) << name;
    EXPECT_EQ(info.Height, UINT(picture.height)) << name;
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG) << name;
  }
  EXPECT_EQ(all_images().front().picture.rgba, soft_dot(64).rgba);  // the same bytes every time
}

TEST(particle_tex, shapes_fade_to_nothing_at_their_edges_and_sheets_differ_per_cell) {
  for (const image& img : {soft_dot(32), glow(32), spark(32), flare(32), ring(32)}) {
    EXPECT_EQ(alpha(img, 0, 0), 0);
    EXPECT_EQ(alpha(img, img.width - 1, img.height / 2), 0);
  }
  const image dot = soft_dot(32);
  EXPECT_GT(alpha(dot, 16, 16), 240);
  const image r = ring(64);
  EXPECT_LT(alpha(r, 32, 32), alpha(r, 32 + 25, 32));  // hollow in the middle
  const image fire = fire_sheet(32);
  EXPECT_GT(alpha(fire, 16, 16), 2 * alpha(fire, 96 + 16, 32 + 16));  // frame 7 burnt out in the middle
  image bolt = lightning_strip(16, 64);
  int same = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 16; ++x) same += alpha(bolt, x, y) == alpha(bolt, 16 + x, y);
  EXPECT_LT(same, 16 * 64 * 9 / 10);  // each cell its own bolt
}
