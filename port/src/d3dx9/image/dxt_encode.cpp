/*
 * Compresses BGRA pixels with stb_dxt, whose implementation is compiled privately into this
 * translation unit. Each 4x4 block is gathered in the RGBA order the library expects and written
 * at a cursor that moves through a buffer sized beforehand. DXT1 stores colour only, DXT2 and DXT3
 * get 4-bit alpha packed here, and the remaining formats use the library's interpolated alpha.
 */
#include "d3dx9/image/dxt_encode.h"

#include <algorithm>
#include <cstring>

#include "d3dx9/image/image.h"

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include <stb/stb_dxt.h>

namespace port::d3dx {

std::vector<std::uint8_t> encode_dxt(std::uint32_t format, const std::uint8_t* bgra, std::uint32_t width,
                                     std::uint32_t height) {
  const bool eight_bytes = format == fmt::dxt1;
  const bool explicit_alpha = format == fmt::dxt2 || format == fmt::dxt3;
  const std::uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
  std::vector<std::uint8_t> out(std::size_t(bw) * bh * (eight_bytes ? 8 : 16));
  std::uint8_t* dst = out.data();
  for (std::uint32_t by = 0; by < bh; ++by)
    for (std::uint32_t bx = 0; bx < bw; ++bx) {
      // Gather the 4x4 block as RGBA, repeating edge pixels of small levels.
      std::uint8_t rgba[64];
      for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
          // With width 1 all four columns read x = 0. A zero width or height gives no blocks, so
          // the subtraction never wraps here.
          std::uint32_t x = std::min(bx * 4 + px, width - 1), y = std::min(by * 4 + py, height - 1);
          const std::uint8_t* s = bgra + (std::size_t(y) * width + x) * 4;
          std::uint8_t* d = rgba + (py * 4 + px) * 4;
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = s[3];
        }
      if (eight_bytes) {
        stb_compress_dxt_block(dst, rgba, 0, STB_DXT_HIGHQUAL);
        dst += 8;
      } else if (explicit_alpha) {
        // Keeps the top four bits of each alpha, the left pixel of a pair in the low nibble,
        // matching decode_dxt.
        for (int i = 0; i < 8; ++i)
          dst[i] = std::uint8_t((rgba[(i * 2) * 4 + 3] >> 4) | (rgba[(i * 2 + 1) * 4 + 3] & 0xF0));
        stb_compress_dxt_block(dst + 8, rgba, 0, STB_DXT_HIGHQUAL);
        dst += 16;
      } else {
        stb_compress_dxt_block(dst, rgba, 1, STB_DXT_HIGHQUAL);
        dst += 16;
      }
    }
  return out;
}

}  // namespace port::d3dx
