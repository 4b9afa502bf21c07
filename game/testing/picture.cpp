/*
 * Encodes a picture row by row through libpng into a file, and looks up in the environment the
 * folder where such files are kept.
 */
#include "game/testing/picture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace krel::testing {

bool save_png(const picture& p, const std::string& path) {
  if (p.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<std::uint8_t> row(std::size_t(p.width) * 3);
  bool ok = png && info;
  // libpng reports an error by jumping back to here, which then takes the else branch, so the
  // structs and the file are still released below. row is allocated before this point, so the jump
  // passes over no destructor.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const std::uint32_t c = p.at(x, y);
        row[std::size_t(x) * 3] = std::uint8_t(red(c));
        row[std::size_t(x) * 3 + 1] = std::uint8_t(green(c));
        row[std::size_t(x) * 3 + 2] = std::uint8_t(blue(c));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // The file is closed first, whatever ok says, and a close that fails to write out the last
  // buffered bytes makes the save fail too.
  return std::fclose(f) == 0 && ok;
}

std::string shots_folder() {
  const char* folder = std::getenv("ZENTAVIK_PROCESS_SHOTS");
  return folder ? folder : "";
}

}  // namespace krel::testing
