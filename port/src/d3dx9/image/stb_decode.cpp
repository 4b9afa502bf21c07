// PNG and TGA through stb_image (run-length TGA and both vertical origins
// included); we read the headers ourselves for the image information and the
// right-to-left origin that stb leaves alone.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// stb_image rejects an image with a side larger than this.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <utility>

#include "d3dx9/image/image.h"

namespace port::d3dx {
namespace {

bool load_rgba(const void* data, std::size_t size, decoded_image& out, std::string& error, const char* what,
               int& channels) {
  // stb_image takes the length as an int, so a larger size would be changed by the cast below.
  if (size > std::size_t(INT_MAX)) {
    error = std::string(what) + ": file too large";
    return false;
  }
  int w = 0, h = 0;
  // The final 4 makes stb return RGBA whatever the file holds, while channels still receives the
  // file's own channel count. The callers derive their formats from that count.
  stbi_uc* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data), int(size), &w, &h, &channels, 4);
  if (!px) {
    error = std::string(what) + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
    return false;
  }
  image_level lv;
  lv.width = std::uint32_t(w);
  lv.height = std::uint32_t(h);
  lv.data.resize(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    // Red and blue change places, from stb's R, G, B, A to the B, G, R, A order of image_level.
    lv.data[i * 4 + 0] = px[i * 4 + 2];
    lv.data[i * 4 + 1] = px[i * 4 + 1];
    lv.data[i * 4 + 2] = px[i * 4 + 0];
    lv.data[i * 4 + 3] = px[i * 4 + 3];
  }
  stbi_image_free(px);
  // Resets every field to its default, including one level and depth 1. Callers must therefore set
  // file_format and the pixel formats after this function returns, not before.
  out = decoded_image{};
  out.width = lv.width;
  out.height = lv.height;
  out.faces.resize(1);
  out.faces[0].push_back(std::move(lv));
  return true;
}

}  // namespace

bool decode_png(const void* data, std::size_t size, decoded_image& out, std::string& error) {
  int channels = 0;
  if (!load_rgba(data, size, out, error, "PNG", channels)) return false;
  out.file_format = iff_png;
  out.file_pixel_format = channels == 4 ? fmt::a8r8g8b8 : channels == 3 ? fmt::r8g8b8 : channels == 2 ? fmt::a8l8 : fmt::l8;
  // Grey and RGB files have no alpha, so they are marked x8r8g8b8; stb fills their fourth byte
  // with 255.
  out.format = (channels == 4 || channels == 2) ? fmt::a8r8g8b8 : fmt::x8r8g8b8;
  return true;
}

bool decode_tga(const void* data, std::size_t size, decoded_image& out, std::string& error) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // The fixed TGA header is 18 bytes; this check must come before the reads of bytes 2, 16 and 17.
  if (size < 18) {
    error = "TGA: truncated header";
    return false;
  }
  const std::uint8_t type = p[2], bpp = p[16], desc = p[17];
  // Run-length types are the plain types plus 8, so 10 becomes base 2, true colour. Bases 1, 2 and
  // 3 are palette, true colour and grey; type 0, no image, is rejected.
  const bool rle = type >= 9;
  const std::uint8_t base = rle ? type - 8 : type;
  if (base < 1 || base > 3) {
    error = "TGA: unsupported image type";
    return false;
  }
  int channels = 0;
  if (!load_rgba(data, size, out, error, "TGA", channels)) return false;
  out.file_format = iff_tga;
  // The low four descriptor bits count alpha bits per pixel. They matter here only for true colour
  // that is neither 24 nor 32 bits deep.
  const int alpha_bits = desc & 15;
  if (base == 1)
    out.file_pixel_format = fmt::p8;
  else if (base == 3)
    out.file_pixel_format = bpp == 16 ? fmt::a8l8 : fmt::l8;
  else if (bpp == 32)
    out.file_pixel_format = fmt::a8r8g8b8;
  else if (bpp == 24)
    out.file_pixel_format = fmt::r8g8b8;
  else
    out.file_pixel_format = alpha_bits ? fmt::a1r5g5b5 : fmt::x1r5g5b5;
  out.format = (channels == 4 || channels == 2) ? fmt::a8r8g8b8 : fmt::x8r8g8b8;
  if (desc & 0x10) {  // right-to-left rows
    auto& lv = out.faces[0][0];
    for (std::uint32_t y = 0; y < lv.height; ++y)
      for (std::uint32_t x = 0; x < lv.width / 2; ++x)
        for (int k = 0; k < 4; ++k)
          std::swap(lv.data[(std::size_t(y) * lv.width + x) * 4 + k],
                    lv.data[(std::size_t(y) * lv.width + lv.width - 1 - x) * 4 + k]);
  }
  return true;
}

}  // namespace port::d3dx
