// The start pictures decode as the texture loader reads them, end in the
// colour their stages clear to, and carry their lettering; start_pics.sp
// names them and clears to that colour.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/props/props_loader.h"
#include "port/d3dx9tex.h"
#include "start_pics.h"

namespace {

// Packs the pixel as 0xRRGGBB and drops alpha, so bytes 08 07 18 compare equal to night_rgb. There
// is no bounds check: x and y must lie inside the image.
std::uint32_t rgb_at(const content_gen::image& img, int x, int y) {
  // Widened before multiplying; pixel (1023, 767) of a 1024-wide image starts at byte (767 * 1024
  // + 1023) * 4 = 3145724.
  const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

// Bright pixels (the lettering and its light) inside a band of rows.
int bright_in_rows(const content_gen::image& img, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t c = rgb_at(img, x, y);
      // The channel sum can reach 765. Two full channels give only 510, so a pixel counts only
      // when all three are fairly high; night_rgb sums to 39.
      if (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) > 600) ++n;
    }
  return n;
}

TEST(start_pics, pictures_decode_end_in_the_night_and_carry_their_lettering) {
  struct row {
    const char* name;
    bool (*make)(content_gen::image&, std::string&);
    // Rows that hold the lettering, with text_bottom exclusive.
    int text_top, text_bottom;
  } rows[] = {{"quorin", start_pics::studio_logo, 440, 540}, {"title", start_pics::title_picture, 210, 410}};
  for (const row& r : rows) {
    content_gen::image img;
    std::string error;
    ASSERT_TRUE(r.make(img, error)) << r.name << ": " << error;
    const auto bytes = content_gen::png_bytes(img);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK) << r.name;
    EXPECT_EQ(info.Width, 1024u);
    EXPECT_EQ(info.Height, 768u);
    // The element type is deduced from the first pair, and the braced ones convert to it.
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 0}})
      EXPECT_EQ(rgb_at(img, x, y), start_pics::night_rgb) << r.name << " " << x << "," << y;
    EXPECT_GT(bright_in_rows(img, r.text_top, r.text_bottom), 5000) << r.name;
    // A glow or star above 600 in the top 100 rows fails here.
    EXPECT_EQ(bright_in_rows(img, 0, 100), 0) << r.name;
  }
}

TEST(start_pics, the_stages_name_the_pictures_and_clear_to_their_edge_colour) {
  // An unopened file leaves text empty, so the final comparison fails even if the parser accepts
  // it.
  std::ifstream f(KREL_SOURCE_DIR "/content/config/start_pics.sp", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  krel::props::props_composite file;
  std::wstring errors;
  ASSERT_TRUE(krel::props::append_from_range(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             reinterpret_cast<const std::uint8_t*>(text.data() + text.size()), file,
                                             errors, L"start_pics.sp"));
  std::vector<std::wstring> pictures;
  for (const auto& [name, value] : file) {
    const auto* stage = value.composite();
    ASSERT_NE(stage, nullptr);
    std::wstring texture;
    ASSERT_TRUE(stage->find_value(L"texture")->as_wstring(texture));
    pictures.push_back(texture);
    int background = 0;
    ASSERT_TRUE(stage->find_value(L"background_color")->as_int(background));
    // With full alpha the colour exceeds the int range: 0xFF080718 is held as -16251112, and the
    // cast restores the bits.
    EXPECT_EQ(static_cast<std::uint32_t>(background), 0xFF000000u | start_pics::night_rgb);
  }
  // Checks order and count too, so an added or reordered stage fails.
  EXPECT_EQ(pictures, (std::vector<std::wstring>{L"logo/quorin", L"logo/title"}));
}

}  // namespace
