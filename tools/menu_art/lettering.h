#pragma once
// Lines of text lettered with the game's faces (found through fontconfig,
// rendered by FreeType) as coverage masks the painter composites.
#include <string>
#include <vector>

namespace menu_art {

struct face {
  const char* family;
  const char* style;
};

// The faces behind the game's bitmap fonts (tools/font_tool).
inline constexpr face titles_face{"Play", "Bold"};          // geekabyte2
inline constexpr face body_face{"Comfortaa", "Bold"};       // centurygothic
inline constexpr face banner_face{"Bebas Neue", "Bold"};    // armorpiercing2

struct text_mask {
  int width = 0, height = 0;
  // Ink box inside the mask, so callers centre on the letters themselves.
  int ink_left = 0, ink_top = 0, ink_right = 0, ink_bottom = 0;
  std::vector<float> coverage;
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : coverage[std::size_t(y) * width + x];
  }
};

// One line of UTF-8 text at that pixel size, with `tracking` pixels added
// between letters. Throws std::runtime_error when the face or a glyph is
// missing: a picture without its word is no picture.
text_mask letter(const face& f, int pixels, const std::string& utf8, int tracking = 0);

// Closes the faces and lets fontconfig go, so leak checks see only ours;
// letter() opens them again when called later.
void close_faces();

// Largest size up to `pixels` at which the line's ink fits max_width.
int fitting_size(const face& f, int pixels, const std::string& utf8, int max_width, int tracking = 0);

}  // namespace menu_art
