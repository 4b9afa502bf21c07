#pragma once
// Where the lines of a DrawText call go: lines split at line ends (unless
// single-line), tabs expanded, each line aligned in the rectangle.
#include <string>
#include <vector>

#include "d3dx9/font/glyph_cache.h"
#include "port/win32.h"

namespace port::d3dx::font {

struct laid_glyph {
  char32_t code;
  int pen_x;  // from the line's left edge
};

struct laid_line {
  std::vector<laid_glyph> glyphs;
  int width = 0;
  int left = 0, baseline = 0;  // in the target's pixels
};

struct text_layout {
  std::vector<laid_line> lines;
  RECT bounds{};  // what DT_CALCRECT reports
  int height = 0;
};

// UTF-16 to code points; a lone surrogate stays as it is.
std::u32string to_code_points(const WCHAR* text, int count);

// The glyphs must have been prepared.
text_layout lay_out(const std::u32string& text, const RECT& rect, DWORD format, const glyph_cache& glyphs);

}  // namespace port::d3dx::font
