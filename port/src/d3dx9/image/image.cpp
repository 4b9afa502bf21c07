// Format dispatch, resampling and mip chains.
#include "d3dx9/image/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace port::d3dx {

bool decode_image(const void* data, std::size_t size, decoded_image& out, std::string& error) {
  if (!data || size == 0) {
    error = "empty image data";
    return false;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  // The order of the tests matters: TGA has no leading signature, so data that matches nothing
  // else falls through to that decoder.
  if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0) return decode_dds(data, size, out, error);
  static const std::uint8_t png_sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(p, png_sig, 8) == 0) return decode_png(data, size, out, error);
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') {
    error = "BMP images are not supported";
    return false;
  }
  return decode_tga(data, size, out, error);
}

std::uint32_t next_pow2(std::uint32_t v) {
  // Rounds up: 5 gives 8, 8 stays 8 and 0 gives 1. The upper bound ends the loop at the top bit,
  // since one more shift would make r zero and loop forever.
  std::uint32_t r = 1;
  while (r < v && r < 0x80000000u) r <<= 1;
  return r;
}

// Counts levels down to 1x1, each side stopping at 1: 8x2, 4x1, 2x1, 1x1 gives 4. A side of 0 is
// treated as 1.
std::uint32_t full_chain_length(std::uint32_t w, std::uint32_t h) {
  std::uint32_t n = 1;
  while (w > 1 || h > 1) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    ++n;
  }
  return n;
}

// Tent filter whose width follows the scale, so shrinking averages and
// enlarging interpolates; edges clamp.
std::vector<std::uint8_t> resample_bgra(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint32_t dw,
                                        std::uint32_t dh) {
  struct tap {
    std::uint32_t index;
    float weight;
  };
  // Lists, for each destination pixel along one axis, the source pixels it reads and their
  // weights. The filter is separable, so one table per axis is enough.
  auto taps = [](std::uint32_t s, std::uint32_t d) {
    std::vector<std::vector<tap>> all(d);
    float scale = float(s) / float(d);
    float radius = std::max(1.0f, scale);
    for (std::uint32_t i = 0; i < d; ++i) {
      // Maps pixel centres, not corners. Going from 4 pixels to 2, pixel 0 has centre 0.5 and
      // radius 2, so k = -1, 0, 1, 2 weigh 0.25, 0.75, 0.75, 0.25.
      float centre = (float(i) + 0.5f) * scale - 0.5f;
      int lo = int(std::floor(centre - radius)), hi = int(std::ceil(centre + radius));
      float total = 0;
      for (int k = lo; k <= hi; ++k) {
        float w = 1.0f - std::fabs(float(k) - centre) / radius;
        if (w <= 0) continue;
        // Taps beyond an edge land on the edge pixel, so an index may appear more than once and
        // its weights add up.
        std::uint32_t idx = std::uint32_t(std::clamp(k, 0, int(s) - 1));
        all[i].push_back({idx, w});
        total += w;
      }
      // Makes the weights sum to 1, so a flat area keeps its value.
      for (auto& t : all[i]) t.weight /= total;
    }
    return all;
  };
  auto tx = taps(sw, dw), ty = taps(sh, dh);
  // Horizontal pass, dw wide but still sh high. Keeping floats here means rounding happens just
  // once, after the vertical pass.
  std::vector<float> mid(std::size_t(dw) * sh * 4);
  for (std::uint32_t y = 0; y < sh; ++y)
    for (std::uint32_t x = 0; x < dw; ++x)
      for (auto& t : tx[x])
        for (int c = 0; c < 4; ++c)
          mid[(std::size_t(y) * dw + x) * 4 + c] += t.weight * src[(std::size_t(y) * sw + t.index) * 4 + c];
  std::vector<std::uint8_t> out(std::size_t(dw) * dh * 4);
  for (std::uint32_t y = 0; y < dh; ++y)
    for (std::uint32_t x = 0; x < dw; ++x)
      for (int c = 0; c < 4; ++c) {
        float v = 0;
        for (auto& t : ty[y]) v += t.weight * mid[(std::size_t(t.index) * dw + x) * 4 + c];
        out[(std::size_t(y) * dw + x) * 4 + c] = std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
      }
  return out;
}

image_level half_level_bgra(const image_level& src) {
  image_level d;
  d.width = src.width > 1 ? src.width / 2 : 1;
  d.height = src.height > 1 ? src.height / 2 : 1;
  d.data.resize(std::size_t(d.width) * d.height * 4);
  for (std::uint32_t y = 0; y < d.height; ++y)
    for (std::uint32_t x = 0; x < d.width; ++x) {
      // A source side of 1 makes both samples the same pixel. With an odd side above 1 the last
      // row or column is not read: width 5 gives 2, from columns 0 to 3.
      std::uint32_t x0 = std::min(x * 2, src.width - 1), x1 = std::min(x * 2 + 1, src.width - 1);
      std::uint32_t y0 = std::min(y * 2, src.height - 1), y1 = std::min(y * 2 + 1, src.height - 1);
      for (int c = 0; c < 4; ++c) {
        unsigned s = src.data[(std::size_t(y0) * src.width + x0) * 4 + c] + src.data[(std::size_t(y0) * src.width + x1) * 4 + c] +
                     src.data[(std::size_t(y1) * src.width + x0) * 4 + c] + src.data[(std::size_t(y1) * src.width + x1) * 4 + c];
        d.data[(std::size_t(y) * d.width + x) * 4 + c] = std::uint8_t((s + 2) / 4);
      }
    }
  return d;
}

bool prepare_levels(const decoded_image& img, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                    bool keep_dxt, std::vector<prepared_face>& out, std::string& error) {
  // Cleared before the check, so a failed call leaves no faces from an earlier one.
  out.clear();
  if (img.faces.empty() || img.faces[0].empty()) {
    error = "image has no levels";
    return false;
  }
  const bool dxt = is_dxt(img.format);
  const bool same_size = width == img.width && height == img.height;
  // Compressed levels go up unchanged only when the size matches and the file
  // carries every level asked for.
  const bool blocks = dxt && keep_dxt && same_size && img.mip_levels >= levels;
  for (const auto& face : img.faces) {
    prepared_face pf;
    if (blocks) {
      // Relies on mip_levels not exceeding the number of levels stored in each face.
      pf.levels.assign(face.begin(), face.begin() + levels);
      pf.blocks = true;
      out.push_back(std::move(pf));
      continue;
    }
    // Level 0 as BGRA at the target size, then the file's levels when they
    // fit, otherwise generated ones.
    auto to_bgra = [&](const image_level& lv) {
      image_level r;
      r.width = lv.width;
      r.height = lv.height;
      if (dxt) {
        r.data.resize(std::size_t(lv.width) * lv.height * 4);
        decode_dxt(img.format, lv.data.data(), lv.width, lv.height, r.data.data());
      } else {
        r.data = lv.data;
      }
      return r;
    };
    image_level base = to_bgra(face[0]);
    // Once the base is resampled, the file's smaller levels no longer fit the chain, so the loop
    // below generates them all.
    if (!same_size) {
      base.data = resample_bgra(base.data.data(), base.width, base.height, width, height);
      base.width = width;
      base.height = height;
    }
    pf.levels.push_back(std::move(base));
    // Each generated level is halved from the one just pushed, so levels must be added in order.
    // With 3 levels in the file and 5 wanted, levels 1 and 2 come from the file, 3 is made from 2
    // and 4 from 3. The blocks flag stays false on this path, even for a DXT source.
    for (std::uint32_t m = 1; m < levels; ++m) {
      if (same_size && m < face.size())
        pf.levels.push_back(to_bgra(face[m]));
      else
        pf.levels.push_back(half_level_bgra(pf.levels.back()));
    }
    out.push_back(std::move(pf));
  }
  return true;
}

}  // namespace port::d3dx
