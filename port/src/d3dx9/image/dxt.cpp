// DXT1/3/5 block decoding into B, G, R, A pixels.
#include "d3dx9/image/image.h"

#include <algorithm>
#include <cstring>

namespace port::d3dx {
namespace {

// Widens 5- and 6-bit channels to 8 bits by repeating their top bits at the bottom, so the range
// ends are exact: 31 becomes 248 | 7 = 255 and 0 stays 0.
void rgb565(std::uint16_t c, std::uint8_t out[4]) {
  std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  out[0] = std::uint8_t((b << 3) | (b >> 2));
  out[1] = std::uint8_t((g << 2) | (g >> 4));
  out[2] = std::uint8_t((r << 3) | (r >> 2));
  out[3] = 255;
}

// Colour part of a block; four-colour mode is forced for DXT3/5.
void colour_block(const std::uint8_t* b, bool dxt1, std::uint8_t px[16][4]) {
  std::uint16_t c0 = std::uint16_t(b[0] | b[1] << 8), c1 = std::uint16_t(b[2] | b[3] << 8);
  std::uint8_t pal[4][4];
  rgb565(c0, pal[0]);
  rgb565(c1, pal[1]);
  // In DXT1 the order of the two raw endpoint values picks the mode. When c0 <= c1 the block has
  // three colours, and index 3 is transparent black.
  if (!dxt1 || c0 > c1) {
    for (int i = 0; i < 3; ++i) {
      // Adding 1 before dividing by 3 rounds to nearest.
      pal[2][i] = std::uint8_t((2 * pal[0][i] + pal[1][i] + 1) / 3);
      pal[3][i] = std::uint8_t((pal[0][i] + 2 * pal[1][i] + 1) / 3);
    }
    pal[2][3] = pal[3][3] = 255;
  } else {
    for (int i = 0; i < 3; ++i) pal[2][i] = std::uint8_t((pal[0][i] + pal[1][i]) / 2);
    pal[2][3] = 255;
    pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;
  }
  // Sixteen 2-bit palette indices, with the top-left pixel in the lowest bits and rows following
  // one another.
  std::uint32_t bits = std::uint32_t(b[4]) | std::uint32_t(b[5]) << 8 | std::uint32_t(b[6]) << 16 |
                       std::uint32_t(b[7]) << 24;
  for (int i = 0; i < 16; ++i) std::memcpy(px[i], pal[(bits >> (2 * i)) & 3], 4);
}

}  // namespace

std::size_t dxt_level_size(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
  // A side of 0 counts as 1 and partial blocks count whole, so a 5x4 DXT1 level takes 2 blocks, 16
  // bytes.
  std::size_t bw = (std::max<std::uint32_t>(width, 1) + 3) / 4, bh = (std::max<std::uint32_t>(height, 1) + 3) / 4;
  return bw * bh * (format == fmt::dxt1 ? 8 : 16);
}

void decode_dxt(std::uint32_t format, const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height,
                std::uint8_t* bgra) {
  const bool dxt1 = format == fmt::dxt1;
  const std::size_t block_bytes = dxt1 ? 8 : 16;
  std::uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  for (std::uint32_t by = 0; by < bh; ++by)
    for (std::uint32_t bx = 0; bx < bw; ++bx) {
      const std::uint8_t* b = blocks + (std::size_t(by) * bw + bx) * block_bytes;
      std::uint8_t px[16][4];
      if (dxt1) {
        colour_block(b, true, px);
      } else {
        // The colour half follows 8 bytes of alpha. It must be decoded first, because it writes
        // alpha 255, which the branches below replace.
        colour_block(b + 8, false, px);
        if (format == fmt::dxt2 || format == fmt::dxt3) {
          for (int i = 0; i < 16; ++i) {
            std::uint8_t a = (b[i / 2] >> ((i & 1) * 4)) & 15;
            // Multiplying by 17 repeats the nibble, so 15 gives 255 and 8 gives 136.
            px[i][3] = std::uint8_t(a * 17);
          }
        } else {
          std::uint8_t a[8];
          a[0] = b[0];
          a[1] = b[1];
          // Endpoint order picks the alpha mode too: six blends between the ends, or four blends
          // plus fixed 0 and 255. With ends 255 and 0 the first blend is (6 * 255 + 3) / 7 = 219.
          if (a[0] > a[1]) {
            for (int i = 1; i < 7; ++i) a[i + 1] = std::uint8_t(((7 - i) * a[0] + i * a[1] + 3) / 7);
          } else {
            for (int i = 1; i < 5; ++i) a[i + 1] = std::uint8_t(((5 - i) * a[0] + i * a[1] + 2) / 5);
            a[6] = 0;
            a[7] = 255;
          }
          // The 3-bit indices cross byte boundaries, so all 48 bits are joined before any is
          // extracted.
          std::uint64_t bits = 0;
          for (int i = 0; i < 6; ++i) bits |= std::uint64_t(b[2 + i]) << (8 * i);
          for (int i = 0; i < 16; ++i) px[i][3] = a[(bits >> (3 * i)) & 7];
        }
      }
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          std::uint32_t X = bx * 4 + x, Y = by * 4 + y;
          // Blocks can overhang the right and bottom edges; those pixels have no place in the
          // output.
          if (X < width && Y < height) std::memcpy(bgra + (std::size_t(Y) * width + X) * 4, px[y * 4 + x], 4);
        }
    }
}

}  // namespace port::d3dx
