/*
 * Turns menu pictures into files ready to write, plus the atlas text that tells where each named
 * picture lies. Single pictures get a file each and an entry covering all of it; thumbnails are
 * copied into one shared sheet, their entries giving position and size as fractions of it. Files
 * are returned and the text goes out through a parameter; nothing is written to disk here.
 */
#include "atlas_layout.h"

#include <cstdio>
#include <sstream>

namespace menu_art {

// Level 3 pressed gives levSelection_lev03_pressed. The buffer holds any int: 16 + 11 + 8
// characters and the end mark make 36.
std::string thumbnail_name(int level, bool pressed) {
  char name[40];
  std::snprintf(name, sizeof name, "levSelection_lev%02d%s", level, pressed ? "_pressed" : "");
  return name;
}

namespace {

std::string fraction(int n, int size) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", double(n) / double(size));
  return text;
}

}  // namespace

std::vector<written_file> lay_out(const std::vector<named_image>& images,
                                  const std::vector<content_gen::image>& thumbnails, std::string& atlas_text) {
  std::vector<written_file> out;
  std::ostringstream lines;
  lines << "# menu pictures, made by menu_art\n";
  for (const named_image& n : images) {
    out.push_back({"texture/menu/" + n.name + ".png", content_gen::png_bytes(n.picture)});
    lines << n.name << "\t\tmenu/" << n.name << ", 0, 2D, 0, 0, 0.0, 1, 1\n";
  }
  // One transparent pixel between thumbnails, so filtering never picks up a
  // neighbour.
  const int cell_w = thumbnail_width + 2, cell_h = thumbnail_height + 2, columns = sheet_size / cell_w;
  content_gen::image sheet;
  sheet.width = sheet.height = sheet_size;
  sheet.rgba.assign(std::size_t(sheet_size) * sheet_size * 4, 0);
  for (std::size_t k = 0; k < thumbnails.size(); ++k) {
    // Fills rows from the left: with k equal to columns, x is 1 again and y is cell_h + 1.
    // Thumbnails must be no larger than thumbnail_width by thumbnail_height, and their rows must
    // fit the sheet.
    const int x = int(k % std::size_t(columns)) * cell_w + 1, y = int(k / std::size_t(columns)) * cell_h + 1;
    const content_gen::image& t = thumbnails[k];
    for (int row = 0; row < t.height; ++row)
      for (int col = 0; col < t.width; ++col)
        for (int ch = 0; ch < 4; ++ch)
          sheet.rgba[(std::size_t(y + row) * sheet_size + std::size_t(x + col)) * 4 + std::size_t(ch)] =
              t.rgba[(std::size_t(row) * t.width + std::size_t(col)) * 4 + std::size_t(ch)];
    // Thumbnails come in pairs, plain then pressed: k = 4 and 5 both belong to level 3, and 5 is
    // the pressed one.
    lines << thumbnail_name(int(k / 2) + 1, k % 2 == 1) << "\t\tmenu/levels, 0, 2D, " << fraction(x, sheet_size)
          << ", " << fraction(y, sheet_size) << ", 0.0, " << fraction(t.width, sheet_size) << ", "
          << fraction(t.height, sheet_size) << "\n";
  }
  out.push_back({"texture/menu/levels.png", content_gen::png_bytes(sheet)});
  atlas_text = lines.str();
  return out;
}

}  // namespace menu_art
