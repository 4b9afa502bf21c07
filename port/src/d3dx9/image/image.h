#pragma once
// Device-independent image decoding for the D3DX texture functions: PNG, TGA
// and DDS from memory into level-by-level pixel data, plus the resampling and
// mip generation the texture creation needs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace port::d3dx {

// D3DFORMAT values used by the decoders (the numeric values of the D3D enum).
namespace fmt {
constexpr std::uint32_t unknown = 0;
constexpr std::uint32_t r8g8b8 = 20;
constexpr std::uint32_t a8r8g8b8 = 21;
constexpr std::uint32_t x8r8g8b8 = 22;
constexpr std::uint32_t r5g6b5 = 23;
constexpr std::uint32_t x1r5g5b5 = 24;
constexpr std::uint32_t a1r5g5b5 = 25;
constexpr std::uint32_t a4r4g4b4 = 26;
constexpr std::uint32_t a8 = 28;
constexpr std::uint32_t x4r4g4b4 = 30;
constexpr std::uint32_t a8b8g8r8 = 32;
constexpr std::uint32_t x8b8g8r8 = 33;
constexpr std::uint32_t p8 = 41;
constexpr std::uint32_t l8 = 50;
constexpr std::uint32_t a8l8 = 51;
constexpr std::uint32_t fourcc(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
         std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}
constexpr std::uint32_t dxt1 = fourcc('D', 'X', 'T', '1');
constexpr std::uint32_t dxt2 = fourcc('D', 'X', 'T', '2');
constexpr std::uint32_t dxt3 = fourcc('D', 'X', 'T', '3');
constexpr std::uint32_t dxt4 = fourcc('D', 'X', 'T', '4');
constexpr std::uint32_t dxt5 = fourcc('D', 'X', 'T', '5');
}  // namespace fmt

// D3DXIMAGE_FILEFORMAT values.
enum image_file_format : std::uint32_t { iff_bmp = 0, iff_jpg = 1, iff_tga = 2, iff_png = 3, iff_dds = 4 };

inline bool is_dxt(std::uint32_t f) {
  return f == fmt::dxt1 || f == fmt::dxt2 || f == fmt::dxt3 || f == fmt::dxt4 || f == fmt::dxt5;
}

// One mip level of one face. For 32-bit formats pixels are B, G, R, A bytes
// (the memory order of A8R8G8B8), rows top first, pitch width * 4. For DXT
// formats the data is the 4x4 blocks, block rows top first.
struct image_level {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> data;
};

struct decoded_image {
  std::uint32_t width = 0, height = 0, depth = 1;
  std::uint32_t mip_levels = 1;       // levels present in the file
  std::uint32_t file_pixel_format = fmt::unknown;  // what the file holds (image info)
  std::uint32_t format = fmt::a8r8g8b8;  // format of the data below: a8r8g8b8, x8r8g8b8 or dxt*
  std::uint32_t file_format = iff_png;
  bool cube = false;
  std::vector<std::vector<image_level>> faces;  // [face][level]
};

// Decodes by content (DDS magic, PNG signature, else TGA). False with a
// readable message on anything it cannot take.
bool decode_image(const void* data, std::size_t size, decoded_image& out, std::string& error);
bool decode_png(const void* data, std::size_t size, decoded_image& out, std::string& error);
bool decode_tga(const void* data, std::size_t size, decoded_image& out, std::string& error);
bool decode_dds(const void* data, std::size_t size, decoded_image& out, std::string& error);

// DXT blocks to B, G, R, A pixels.
void decode_dxt(std::uint32_t format, const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height,
                std::uint8_t* bgra);
std::size_t dxt_level_size(std::uint32_t format, std::uint32_t width, std::uint32_t height);

// 32-bit BGRA helpers.
std::vector<std::uint8_t> resample_bgra(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint32_t dw,
                                        std::uint32_t dh);
// The next level of a chain by a 2x2 box filter (a side of 1 stays 1).
image_level half_level_bgra(const image_level& src);
std::uint32_t next_pow2(std::uint32_t v);
std::uint32_t full_chain_length(std::uint32_t w, std::uint32_t h);

// Image bytes ready for upload at the given size and level count: decoded DXT
// when the caller cannot keep blocks, resampled when the size differs, missing
// levels generated.
struct prepared_face {
  std::vector<image_level> levels;
  bool blocks = false;  // levels hold the file's DXT blocks, not BGRA pixels
};
bool prepare_levels(const decoded_image& img, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                    bool keep_dxt, std::vector<prepared_face>& out, std::string& error);

}  // namespace port::d3dx
