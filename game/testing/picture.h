#pragma once
// Pixels of a window as the X server shows them, and PNG files of them.
#include <cstdint>
#include <string>
#include <vector>

namespace krel::testing {

struct picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows top to bottom

  bool empty() const { return rgb.empty(); }
  std::uint32_t at(int x, int y) const { return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  // A point of the game's 1024 x 768 layout, scaled to the picture.
  std::uint32_t layout_at(int lx, int ly) const { return at(lx * width / 1024, ly * height / 768); }
};

inline int red(std::uint32_t c) { return int(c >> 16 & 255); }
inline int green(std::uint32_t c) { return int(c >> 8 & 255); }
inline int blue(std::uint32_t c) { return int(c & 255); }
inline int brightness(std::uint32_t c) { return red(c) + green(c) + blue(c); }

// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool save_png(const picture& p, const std::string& path);

// The folder named by ZENTAVIK_PROCESS_SHOTS, or empty: process tests save
// what they saw there, to be looked at.
std::string shots_folder();

}  // namespace krel::testing
