// DDS files: uncompressed formats by their bit masks, DXT1 to DXT5, mip chains
// and cube maps. Uncompressed data is converted to B, G, R, A bytes.
#include <cstring>

#include "d3dx9/image/image.h"

namespace port::d3dx {
namespace {

constexpr std::uint32_t ddpf_alphapixels = 0x1, ddpf_alpha = 0x2, ddpf_fourcc = 0x4, ddpf_rgb = 0x40,
                        ddpf_luminance = 0x20000;
constexpr std::uint32_t caps2_cubemap = 0x200, caps2_volume = 0x200000;
constexpr std::uint32_t caps2_all_faces = 0xFC00;

// Reads the bytes lowest first, whatever the host's byte order or the pointer's alignment: 7C 00
// 00 00 is 124.
std::uint32_t rd32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Position of the lowest set bit: 0x7E0 gives 5. Zero must return early, or the loop would not
// end.
int mask_shift(std::uint32_t m) {
  int s = 0;
  if (!m) return 0;
  while (!(m & 1)) { m >>= 1; ++s; }
  return s;
}
int mask_bits(std::uint32_t m) {
  int n = 0;
  for (; m; m >>= 1) n += m & 1;
  return n;
}
// Scales a masked field to 0 to 255 with rounding. For v 0x8000 and mask 0xF800 the field is 16 of
// 31, so (16 * 255 + 15) / 31 = 132. The 64-bit product keeps wide masks from overflowing.
std::uint8_t expand(std::uint32_t v, std::uint32_t mask) {
  if (!mask) return 0;
  v = (v & mask) >> mask_shift(mask);
  int bits = mask_bits(mask);
  std::uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max);
}

struct pixel_format {
  std::uint32_t flags, fourcc, bits, r, g, b, a;
};

// A four-character code outranks the masks. The 16-bit layouts are told apart by the green mask
// alone, and the result is zero-cost to refine later since pixels are read through the masks
// themselves.
std::uint32_t classify(const pixel_format& pf) {
  if (pf.flags & ddpf_fourcc) return pf.fourcc;
  if (pf.flags & ddpf_rgb) {
    bool alpha = (pf.flags & ddpf_alphapixels) && pf.a;
    if (pf.bits == 32 && pf.r == 0xFF0000 && pf.g == 0xFF00 && pf.b == 0xFF) return alpha ? fmt::a8r8g8b8 : fmt::x8r8g8b8;
    if (pf.bits == 32 && pf.r == 0xFF && pf.g == 0xFF00 && pf.b == 0xFF0000) return alpha ? fmt::a8b8g8r8 : fmt::x8b8g8r8;
    if (pf.bits == 24) return fmt::r8g8b8;
    if (pf.bits == 16 && pf.g == 0x7E0) return fmt::r5g6b5;
    if (pf.bits == 16 && pf.g == 0x3E0) return alpha ? fmt::a1r5g5b5 : fmt::x1r5g5b5;
    if (pf.bits == 16 && pf.g == 0xF0) return alpha ? fmt::a4r4g4b4 : fmt::x4r4g4b4;
    return alpha ? fmt::a8r8g8b8 : fmt::x8r8g8b8;  // other masks are read generically
  }
  if (pf.flags & ddpf_luminance) return (pf.flags & ddpf_alphapixels) ? fmt::a8l8 : fmt::l8;
  if (pf.flags & ddpf_alpha) return fmt::a8;
  return fmt::unknown;
}

}  // namespace

// Checks the header, then reads the levels face by face. Header errors leave out untouched, but a
// file that proves too short leaves it partly filled.
bool decode_dds(const void* data, std::size_t size, decoded_image& out, std::string& error) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // 128 bytes are the 4 of the magic word and the 124 of the header, whose first field is its own
  // size.
  if (size < 128 || std::memcmp(p, "DDS ", 4) != 0 || rd32(p + 4) != 124) {
    error = "DDS: truncated or bad header";
    return false;
  }
  const std::uint8_t* h = p + 4;
  std::uint32_t height = rd32(h + 8), width = rd32(h + 12), mips = rd32(h + 24);
  pixel_format pf{rd32(h + 76), rd32(h + 80), rd32(h + 84), rd32(h + 88), rd32(h + 92), rd32(h + 96), rd32(h + 100)};
  std::uint32_t caps2 = rd32(h + 108);
  // With sides up to 16384, a level at 4 bytes per pixel takes at most 2^30 bytes, which fits in
  // 32 bits.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    error = "DDS: bad dimensions";
    return false;
  }
  if (caps2 & caps2_volume) {
    error = "DDS: volume textures are not supported";
    return false;
  }
  std::uint32_t file_fmt = classify(pf);
  bool compressed = is_dxt(file_fmt);
  // A four-character code is accepted only for the DXT formats; other codes stop here.
  if (file_fmt == fmt::unknown || ((pf.flags & ddpf_fourcc) && !compressed)) {
    error = "DDS: unsupported pixel format";
    return false;
  }
  // Pixels are read as whole bytes, one to four of them.
  if (!compressed && (pf.bits == 0 || pf.bits > 32 || pf.bits % 8)) {
    error = "DDS: unsupported bit count";
    return false;
  }
  std::uint32_t chain = full_chain_length(width, height);
  // A count of 0 means just the top level, and a count beyond the full chain is cut to it. A 256
  // by 64 image has at most 9 levels, down to 1 by 1.
  if (mips == 0) mips = 1;
  if (mips > chain) mips = chain;
  bool cube = (caps2 & caps2_cubemap) != 0;
  if (cube && (caps2 & caps2_all_faces) != caps2_all_faces) {
    error = "DDS: cube map without all six faces";
    return false;
  }
  if (cube && width != height) {
    error = "DDS: cube map faces are not square";
    return false;
  }
  out = decoded_image{};
  out.width = width;
  out.height = height;
  out.mip_levels = mips;
  out.file_pixel_format = file_fmt;
  out.format = compressed ? file_fmt : ((pf.flags & (ddpf_alphapixels | ddpf_alpha)) ? fmt::a8r8g8b8 : fmt::x8r8g8b8);
  // These file formats carry no alpha of their own, so they are reported without it even if the
  // header sets an alpha flag.
  if (file_fmt == fmt::l8 || file_fmt == fmt::r5g6b5 || file_fmt == fmt::x1r5g5b5 || file_fmt == fmt::r8g8b8)
    out.format = fmt::x8r8g8b8;
  out.file_format = iff_dds;
  out.cube = cube;
  std::size_t pos = 128;
  const std::uint32_t bpp = pf.bits / 8;
  // Data is stored face after face, each with its whole mip chain, so pos simply runs on.
  for (int face = 0; face < (cube ? 6 : 1); ++face) {
    std::vector<image_level> levels;
    std::uint32_t w = width, hh = height;
    for (std::uint32_t m = 0; m < mips; ++m) {
      image_level lv;
      lv.width = w;
      lv.height = hh;
      std::size_t bytes = compressed ? dxt_level_size(file_fmt, w, hh) : std::size_t(w) * hh * bpp;
      // pos does not pass size, since it advances only after this check, so the subtraction cannot
      // wrap around.
      if (size - pos < bytes) {
        error = "DDS: file is shorter than its levels";
        return false;
      }
      if (compressed) {
        lv.data.assign(p + pos, p + pos + bytes);
      } else {
        lv.data.resize(std::size_t(w) * hh * 4);
        const bool lum = (pf.flags & ddpf_luminance) != 0, alpha_only = (pf.flags & ddpf_alpha) && !(pf.flags & (ddpf_rgb | ddpf_luminance));
        for (std::size_t i = 0; i < std::size_t(w) * hh; ++i) {
          std::uint32_t v = 0;
          // Builds the pixel value lowest byte first, to match the masks: bytes 1F F8 give 0xF81F.
          for (std::uint32_t k = 0; k < bpp; ++k) v |= std::uint32_t(p[pos + i * bpp + k]) << (8 * k);
          std::uint8_t* o = &lv.data[i * 4];
          if (alpha_only) {
            o[0] = o[1] = o[2] = 0;
            // Without a mask the low byte is taken as the alpha value; luminance below does the
            // same.
            o[3] = expand(v, pf.a ? pf.a : 0xFF);
          } else if (lum) {
            o[0] = o[1] = o[2] = expand(v, pf.r ? pf.r : 0xFF);
            o[3] = (pf.flags & ddpf_alphapixels) ? expand(v, pf.a) : 255;
          } else {
            o[0] = expand(v, pf.b);
            o[1] = expand(v, pf.g);
            o[2] = expand(v, pf.r);
            // Pixels without usable alpha bits become opaque, since expand would return 0 for an
            // empty mask.
            o[3] = ((pf.flags & ddpf_alphapixels) && pf.a) ? expand(v, pf.a) : 255;
          }
        }
      }
      pos += bytes;
      levels.push_back(std::move(lv));
      // Sides are halved rounding down but stay at least 1: 5 by 2 goes to 2 by 1, then 1 by 1.
      w = w > 1 ? w / 2 : 1;
      hh = hh > 1 ? hh / 2 : 1;
    }
    out.faces.push_back(std::move(levels));
  }
  return true;
}

}  // namespace port::d3dx
