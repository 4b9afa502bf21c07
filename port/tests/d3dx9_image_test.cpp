// Image decoders: PNG, TGA of both origins (raw and run-length), DDS with DXT
// blocks, mip chains and cube faces; rescaling to powers of two.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "port/src/d3dx9/image/image.h"

using namespace port::d3dx;
using bytes = std::vector<std::uint8_t>;

namespace {

// Little-endian, as TGA and DDS store their fields; put32 writes the low half first.
void put16(bytes& b, unsigned v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
void put32(bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }
// PNG lengths, sizes and checksums are big-endian, as is the Adler-32 that ends a zlib stream.
void put32be(bytes& b, std::uint32_t v) {
  b.push_back(v >> 24); b.push_back((v >> 16) & 255); b.push_back((v >> 8) & 255); b.push_back(v & 255);
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The length counts the data alone, while the CRC covers type and data, which is why the two are
// joined in td first. Empty data, as for IEND, gives length 0 and a CRC over the type.
void chunk(bytes& png, const char* type, const bytes& data) {
  put32be(png, std::uint32_t(data.size()));
  bytes td(type, type + 4);
  td.insert(td.end(), data.begin(), data.end());
  png.insert(png.end(), td.begin(), td.end());
  put32be(png, crc32(td.data(), td.size()));
}

// A truecolour-with-alpha PNG from RGBA rows, stored (uncompressed) deflate.
bytes make_png(std::uint32_t w, std::uint32_t h, const bytes& rgba) {
  bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  bytes ihdr;
  put32be(ihdr, w); put32be(ihdr, h);
  // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
  // and no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  bytes raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    // Each row starts with its filter type, 0 for none. A 2x2 image therefore gives 2 * (1 + 8) =
    // 18 raw bytes.
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4);
  }
  // Two bytes of zlib header, then a byte marking a final stored block. Its length and the
  // complement of that are 16-bit, so raw must stay within 65535 bytes.
  bytes z = {0x78, 0x01, 0x01};
  put16(z, unsigned(raw.size())); put16(z, unsigned(~raw.size() & 0xFFFF));
  z.insert(z.end(), raw.begin(), raw.end());
  // Adler-32 runs over the uncompressed bytes, filter bytes included.
  std::uint32_t a = 1, b = 0;
  for (auto c : raw) { a = (a + c) % 65521; b = (b + a) % 65521; }
  put32be(z, (b << 16) | a);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

// Level data is packed B, G, R, A without row padding; the result reads as 0xAARRGGBB.
std::uint32_t pixel(const image_level& lv, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &lv.data[(y * lv.width + x) * 4];
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// 2x2 TGA, 32 bits: top row red, green; bottom row blue, white (alpha 0x80).
bytes make_tga(bool top_origin, bool rle) {
  // Image type 2 is plain truecolour and 10 its run-length form.
  bytes t = {0, 0, std::uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(t, 2); put16(t, 2);
  t.push_back(32);
  // The low bits give the number of alpha bits, 8; 0x20 says that the first stored row is the top
  // one.
  t.push_back(std::uint8_t(8 | (top_origin ? 0x20 : 0)));
  const std::uint8_t top[2][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}};
  const std::uint8_t bottom[2][4] = {{255, 0, 0, 255}, {255, 255, 255, 0x80}};
  auto row = [&](const std::uint8_t r[2][4]) {
    if (rle) {
      // With the high bit clear the packet holds literal pixels, and the low bits hold the count
      // minus one.
      t.push_back(0x01);  // raw packet of two pixels
    }
    for (int i = 0; i < 2; ++i) t.insert(t.end(), r[i], r[i] + 4);
  };
  // A bottom-origin file stores its bottom row first, so all variants describe the same picture.
  if (top_origin) { row(top); row(bottom); } else { row(bottom); row(top); }
  return t;
}

// Builds the 4-byte magic and the 124-byte header, with height before width. A nonzero fourcc
// selects a compressed format; zero describes 32-bit pixels through channel masks with alpha on
// top. Pixel data goes straight after the 128 bytes.
bytes dds_header(std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t fourcc, std::uint32_t caps2) {
  bytes d = {'D', 'D', 'S', ' '};
  put32(d, 124); put32(d, 0x1007 | 0x20000); put32(d, h); put32(d, w); put32(d, 0); put32(d, 0); put32(d, mips);
  for (int i = 0; i < 11; ++i) put32(d, 0);
  put32(d, 32);
  if (fourcc) { put32(d, 0x4); put32(d, fourcc); for (int i = 0; i < 5; ++i) put32(d, 0); }
  else { put32(d, 0x41); put32(d, 0); put32(d, 32); put32(d, 0xFF0000); put32(d, 0xFF00); put32(d, 0xFF); put32(d, 0xFF000000u); }
  put32(d, 0x1000); put32(d, caps2); put32(d, 0); put32(d, 0); put32(d, 0);
  return d;
}

}  // namespace

TEST(d3dx9_image, png_decodes_to_bgra_top_row_first) {
  bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40};
  bytes png = make_png(2, 2, rgba);
  decoded_image img;
  std::string err;
  ASSERT_TRUE(decode_image(png.data(), png.size(), img, err)) << err;
  EXPECT_EQ(img.file_format, iff_png);
  EXPECT_EQ(img.file_pixel_format, fmt::a8r8g8b8);
  ASSERT_EQ(img.width, 2u);
  const auto& lv = img.faces[0][0];
  EXPECT_EQ(pixel(lv, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(lv, 1, 0), 0x8000FF00u);
  EXPECT_EQ(pixel(lv, 0, 1), 0xFF0000FFu);
  // RGBA 10, 20, 30, 40 becomes alpha 0x28, red 0x0A, green 0x14, blue 0x1E; four different values
  // expose any swapped channel.
  EXPECT_EQ(pixel(lv, 1, 1), 0x280A141Eu);
}

TEST(d3dx9_image, tga_of_each_origin_and_encoding_decodes_the_same) {
  for (bool top : {false, true})
    for (bool rle : {false, true}) {
      bytes tga = make_tga(top, rle);
      decoded_image img;
      std::string err;
      ASSERT_TRUE(decode_image(tga.data(), tga.size(), img, err)) << err << " top=" << top << " rle=" << rle;
      EXPECT_EQ(img.file_format, iff_tga);
      EXPECT_EQ(img.file_pixel_format, fmt::a8r8g8b8);
      const auto& lv = img.faces[0][0];
      EXPECT_EQ(pixel(lv, 0, 0), 0xFFFF0000u) << top << rle;
      EXPECT_EQ(pixel(lv, 1, 0), 0xFF00FF00u) << top << rle;
      EXPECT_EQ(pixel(lv, 0, 1), 0xFF0000FFu) << top << rle;
      EXPECT_EQ(pixel(lv, 1, 1), 0x80FFFFFFu) << top << rle;
    }
}

TEST(d3dx9_image, dxt1_and_dxt5_blocks_decode_to_expected_pixels) {
  // DXT1: colour0 pure red, colour1 pure blue, indices 0,1,2,3 across each row.
  bytes d1 = dds_header(4, 4, 1, fmt::dxt1, 0);
  // The endpoints are little-endian 5:6:5 values, 0xF800 and 0x001F. The first being larger
  // selects the mode with four opaque colours. 0xE4 is 11 10 01 00 in binary and is read from the
  // low bits, giving indices 0, 1, 2, 3.
  d1.insert(d1.end(), {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});
  decoded_image img;
  std::string err;
  ASSERT_TRUE(decode_image(d1.data(), d1.size(), img, err)) << err;
  EXPECT_EQ(img.format, fmt::dxt1);
  // decode_image leaves the blocks compressed, so decode_dxt expands them here: 4 * 4 pixels of 4
  // bytes make 64.
  std::vector<std::uint8_t> px(64);
  decode_dxt(img.format, img.faces[0][0].data.data(), 4, 4, px.data());
  image_level lv{4, 4, px};
  EXPECT_EQ(pixel(lv, 0, 2), 0xFFFF0000u);
  EXPECT_EQ(pixel(lv, 1, 2), 0xFF0000FFu);
  EXPECT_EQ(pixel(lv, 2, 2), 0xFFAA0055u);  // 2/3 red + 1/3 blue
  EXPECT_EQ(pixel(lv, 3, 2), 0xFF5500AAu);

  // DXT5: alpha endpoints 255 and 0, every index 1 (alpha 0); colour white.
  bytes d5 = dds_header(4, 4, 1, fmt::dxt5, 0);
  // Alpha indices take three bits each, so 001 repeated from the low end yields 0x49, 0x92, 0x24
  // for every eight texels. The colour block follows, with white as colour 0 and all indices 0.
  d5.insert(d5.end(), {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  ASSERT_TRUE(decode_image(d5.data(), d5.size(), img, err)) << err;
  decode_dxt(img.format, img.faces[0][0].data.data(), 4, 4, px.data());
  lv.data = px;
  EXPECT_EQ(pixel(lv, 0, 0), 0x00FFFFFFu);
  EXPECT_EQ(pixel(lv, 3, 3), 0x00FFFFFFu);
}

TEST(d3dx9_image, dds_mip_chain_and_cube_faces) {
  bytes d = dds_header(4, 4, 3, 0, 0x200 | 0xFC00);
  // DDS stores the whole mip chain of one face before the next face. The fill value names its
  // surface: face 5 at size 1 holds 5 * 16 + 1 = 81, so a wrong offset shows up as a wrong colour.
  for (int face = 0; face < 6; ++face)
    for (std::uint32_t s : {4u, 2u, 1u})
      for (std::uint32_t i = 0; i < s * s; ++i) put32(d, 0xFF000000u | std::uint32_t(face * 16 + s));
  decoded_image img;
  std::string err;
  ASSERT_TRUE(decode_image(d.data(), d.size(), img, err)) << err;
  EXPECT_TRUE(img.cube);
  ASSERT_EQ(img.faces.size(), 6u);
  EXPECT_EQ(img.mip_levels, 3u);
  EXPECT_EQ(pixel(img.faces[5][2], 0, 0), 0xFF000000u | (5 * 16 + 1));
  EXPECT_EQ(img.faces[3][1].width, 2u);

  // One missing byte at the end of the last face's smallest level must already be refused.
  bytes cut(d.begin(), d.end() - 1);
  EXPECT_FALSE(decode_image(cut.data(), cut.size(), img, err));
  EXPECT_NE(err.find("shorter"), std::string::npos);
}

TEST(d3dx9_image, non_power_of_two_image_is_rescaled_with_a_full_chain) {
  bytes rgba(3 * 5 * 4, 0);
  for (std::size_t i = 0; i < rgba.size(); i += 4) { rgba[i] = 200; rgba[i + 3] = 255; }
  bytes png = make_png(3, 5, rgba);
  decoded_image img;
  std::string err;
  ASSERT_TRUE(decode_image(png.data(), png.size(), img, err)) << err;
  std::vector<prepared_face> faces;
  // 3x5 goes up to 4x8, and the longer side sets the chain: 4x8, 2x4, 1x2, 1x1, four levels. Width
  // stays at 1 once it gets there.
  ASSERT_TRUE(prepare_levels(img, next_pow2(3), next_pow2(5), full_chain_length(4, 8), true, faces, err));
  ASSERT_EQ(faces[0].levels.size(), 4u);
  EXPECT_EQ(faces[0].levels[0].width, 4u);
  EXPECT_EQ(faces[0].levels[0].height, 8u);
  EXPECT_EQ(faces[0].levels[3].width, 1u);
  EXPECT_EQ(pixel(faces[0].levels[0], 3, 7), 0xFFC80000u);  // a flat image stays flat
  EXPECT_EQ(pixel(faces[0].levels[3], 0, 0), 0xFFC80000u);
}

TEST(d3dx9_image, malformed_input_fails_with_a_message) {
  // In order: no data, a DDS magic with a cut header, a PNG signature with a cut chunk, too few
  // bytes for a TGA header, and a full-length TGA header of zeros with no image type or size.
  const std::vector<bytes> cases = {
      {}, {'D', 'D', 'S', ' ', 1, 2}, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, {0, 0, 7, 0, 0, 0, 0, 0, 0},
      bytes(18, 0)};
  for (const auto& c : cases) {
    decoded_image img;
    std::string err;
    EXPECT_FALSE(decode_image(c.data(), c.size(), img, err));
    EXPECT_FALSE(err.empty());
  }
}
