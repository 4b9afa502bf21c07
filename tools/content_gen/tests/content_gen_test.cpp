// The generated files are what the loaders accept: images with the sizes,
// formats and levels meant, meshes that load whole and are closed.
#include <gtest/gtest.h>

#include <map>

#include "content.h"
#include "port/d3dx9_check.h"
#include "port/d3dx9tex.h"

using namespace content_gen;

TEST(content_gen, images_decode_with_their_formats_and_levels) {
  std::vector<image> sky;
  for (int f = 0; f < 6; ++f) sky.push_back(sky_face(f, 16));
  struct {
    std::vector<std::uint8_t> bytes;
    UINT size, levels;
    D3DFORMAT format;
    D3DXIMAGE_FILEFORMAT file;
    D3DRESOURCETYPE type;
  } cases[] = {
      {png_bytes(checker_image(64)), 64, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG, D3DRTYPE_TEXTURE},
      {tga_rle_bytes(brushed_metal_image(32)), 32, 1, D3DFMT_A8R8G8B8, D3DXIFF_TGA, D3DRTYPE_TEXTURE},
      {dds_bytes({stone_image(32)}, true), 32, 6, D3DFMT_DXT1, D3DXIFF_DDS, D3DRTYPE_TEXTURE},
      {dds_bytes(sky, false), 16, 5, D3DFMT_A8R8G8B8, D3DXIFF_DDS, D3DRTYPE_CUBETEXTURE},
      {png_bytes(soft_shadow_image(32)), 32, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG, D3DRTYPE_TEXTURE},
      {png_bytes(gloss_spot_image(32)), 32, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG, D3DRTYPE_TEXTURE},
      {png_bytes(pointer_image(32)), 32, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG, D3DRTYPE_TEXTURE},
      {png_bytes(solid_white_image(4, 4)), 4, 1, D3DFMT_A8R8G8B8, D3DXIFF_PNG, D3DRTYPE_TEXTURE},
  };
  for (auto& c : cases) {
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.bytes.data(), UINT(c.bytes.size()), &info), S_OK);
    EXPECT_EQ(info.Width, c.size);
    EXPECT_EQ(info.MipLevels, c.levels);
    EXPECT_EQ(info.Format, c.format);
    EXPECT_EQ(info.ImageFileFormat, c.file);
    EXPECT_EQ(info.ResourceType, c.type);
  }
  // The shadow is dense in the middle and gone at the rim, so its plane never shows.
  image shadow = soft_shadow_image(32);
  EXPECT_GT(shadow.at(16, 16)[3], 200);
  EXPECT_EQ(shadow.at(0, 16)[3], 0);
  EXPECT_EQ(shadow.at(31, 31)[3], 0);
  // The pointer's tip is its top-left pixel; beside and below the arrow it is clear.
  image pointer = pointer_image(32);
  EXPECT_GT(pointer.at(1, 2)[3], 200);
  EXPECT_EQ(pointer.at(30, 2)[3], 0);
  EXPECT_EQ(pointer.at(2, 31)[3], 0);
  // Run-length coding pays off on the streaked metal.
  EXPECT_LT(tga_rle_bytes(brushed_metal_image(64)).size(), 64u * 64u * 4u / 4u);
}

TEST(content_gen, meshes_load_and_are_closed) {
  for (const mesh& m : {box_mesh(1, 1, 1), sphere_mesh(0.5f, 8, 6)}) {
    std::string text = x_text(m, "m");
    std::string err;
    EXPECT_TRUE(port::d3dx::check_x_file(text.data(), text.size(), &err)) << err;
    // Closed: every edge is used once in each direction (by position).
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
    for (const auto& t : m.triangles)
      for (int k = 0; k < 3; ++k) ++edges[{m.positions[t[k]], m.positions[t[(k + 1) % 3]]}];
    for (const auto& [e, n] : edges) EXPECT_EQ(edges.count({e.second, e.first}), 1u);
  }
}
