/*
 * Converts single pixels between 8-bit channels and the packed layouts of Direct3D formats.
 * packed_size tells callers whether a format can be packed and how far to step per pixel;
 * pack_pixel then writes one pixel and unpack_pixel reads one back. The byte orders differ:
 * packing takes B, G, R, A while unpacking gives R, G, B, A, so the output of one cannot be fed
 * straight into the other.
 */
#include "d3dx9/tex/pixel_pack.h"

#include "d3dx9/image/image.h"

namespace port::d3dx {

unsigned packed_size(std::uint32_t f) {
  switch (f) {
    case fmt::a8r8g8b8: case fmt::x8r8g8b8: case fmt::a8b8g8r8: case fmt::x8b8g8r8: return 4;
    case fmt::r8g8b8: return 3;
    case fmt::r5g6b5: case fmt::x1r5g5b5: case fmt::a1r5g5b5: case fmt::a4r4g4b4: case fmt::x4r4g4b4: case fmt::a8l8: return 2;
    case fmt::a8: case fmt::l8: return 1;
    default: return 0;
  }
}

void pack_pixel(std::uint32_t f, const std::uint8_t p[4], std::uint8_t* o) {
  const unsigned b = p[0], g = p[1], r = p[2], a = p[3];
  // 16-bit formats are stored low byte first.
  auto put16 = [&](unsigned v) { o[0] = std::uint8_t(v); o[1] = std::uint8_t(v >> 8); };
  // The weights add up to 256, so white stays white: (255 * 256 + 128) >> 8 = 255. The 128 rounds
  // to nearest.
  auto lum = [&] { return std::uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); };
  switch (f) {
    case fmt::a8r8g8b8: o[0] = p[0]; o[1] = p[1]; o[2] = p[2]; o[3] = p[3]; break;
    case fmt::x8r8g8b8: o[0] = p[0]; o[1] = p[1]; o[2] = p[2]; o[3] = 255; break;
    case fmt::a8b8g8r8: o[0] = p[2]; o[1] = p[1]; o[2] = p[0]; o[3] = p[3]; break;
    case fmt::x8b8g8r8: o[0] = p[2]; o[1] = p[1]; o[2] = p[0]; o[3] = 255; break;
    case fmt::r8g8b8: o[0] = p[0]; o[1] = p[1]; o[2] = p[2]; break;
    // The low bits of each channel are dropped: r 255, g 128, b 0 becomes 31 << 11 | 32 << 5 =
    // 0xFC00.
    case fmt::r5g6b5: put16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
    case fmt::x1r5g5b5: put16(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    // One bit of alpha: 128 and above counts as opaque, 127 and below as transparent.
    case fmt::a1r5g5b5: put16((a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); break;
    case fmt::a4r4g4b4: put16(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case fmt::x4r4g4b4: put16(0xF000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4)); break;
    case fmt::a8l8: o[0] = lum(); o[1] = std::uint8_t(a); break;
    case fmt::a8: o[0] = std::uint8_t(a); break;
    case fmt::l8: o[0] = lum(); break;
    default: break;
  }
}

// Covers fewer formats than pack_pixel: a8, a8l8 and the 4-bit formats have a size but return
// false here, with the output untouched.
bool unpack_pixel(std::uint32_t f, const std::uint8_t* i, std::uint8_t o[4]) {
  auto get16 = [&] { return unsigned(i[0]) | unsigned(i[1]) << 8; };
  // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
  // 255, where a plain shift would stop at 248.
  auto x5 = [](unsigned v) { return std::uint8_t((v << 3) | (v >> 2)); };
  switch (f) {
    case fmt::a8r8g8b8: o[0] = i[2]; o[1] = i[1]; o[2] = i[0]; o[3] = i[3]; return true;
    case fmt::x8r8g8b8: o[0] = i[2]; o[1] = i[1]; o[2] = i[0]; o[3] = 255; return true;
    case fmt::a8b8g8r8: o[0] = i[0]; o[1] = i[1]; o[2] = i[2]; o[3] = i[3]; return true;
    case fmt::x8b8g8r8: o[0] = i[0]; o[1] = i[1]; o[2] = i[2]; o[3] = 255; return true;
    case fmt::r8g8b8: o[0] = i[2]; o[1] = i[1]; o[2] = i[0]; o[3] = 255; return true;
    case fmt::r5g6b5: {
      unsigned v = get16();
      // Green has six bits, so it shifts by 2 and repeats its top two bits: 63 becomes 252 | 3 =
      // 255.
      o[0] = x5((v >> 11) & 31); o[1] = std::uint8_t((((v >> 5) & 63) << 2) | (((v >> 5) & 63) >> 4)); o[2] = x5(v & 31); o[3] = 255;
      return true;
    }
    case fmt::x1r5g5b5: case fmt::a1r5g5b5: {
      unsigned v = get16();
      o[0] = x5((v >> 10) & 31); o[1] = x5((v >> 5) & 31); o[2] = x5(v & 31);
      o[3] = f == fmt::a1r5g5b5 ? ((v & 0x8000) ? 255 : 0) : 255;
      return true;
    }
    case fmt::l8: o[0] = o[1] = o[2] = i[0]; o[3] = 255; return true;
    default: return false;
  }
}

}  // namespace port::d3dx
