/*
 * Decodes UTF-16 text into code points and places them in lines within a rectangle. lay_out takes
 * two passes: the first splits the lines and gives glyphs their pen positions from the cached
 * advances, and the second aligns the lines once their widths are known. A code the glyph cache
 * has not seen has advance 0, so it would take no room.
 */
#include "d3dx9/font/text_layout.h"

namespace port::d3dx::font {

std::u32string to_code_points(const WCHAR* text, int count) {
  std::u32string out;
  if (text == nullptr) return out;
  // A negative count means the text ends at its first zero.
  if (count < 0) {
    count = 0;
    while (text[count] != 0) ++count;
  }
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto u = static_cast<char32_t>(static_cast<std::uint16_t>(text[i]));
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count) {
      const auto v = static_cast<char32_t>(static_cast<std::uint16_t>(text[i + 1]));
      if (v >= 0xDC00 && v < 0xE000) {
        // A surrogate pair carries ten bits in each half: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        out.push_back(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    out.push_back(u);
  }
  return out;
}

text_layout lay_out(const std::u32string& text, const RECT& rect, DWORD format, const glyph_cache& glyphs) {
  const face_metrics& m = glyphs.metrics();
  const bool single = (format & DT_SINGLELINE) != 0;
  const int tab_width = 8 * (m.average_width > 0 ? m.average_width : 1);
  text_layout layout;
  // There is at least one line from the start, so back() is valid and an empty text still measures
  // one line high.
  layout.lines.emplace_back();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // The reference is fetched anew for each character, since adding a line can move the others in
    // memory.
    laid_line& line = layout.lines.back();
    if (c == U'\r' || c == U'\n') {
      if (single) continue;
      // A carriage return with a line feed after it counts as one break.
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      layout.lines.emplace_back();
      continue;
    }
    if (c == U'\t' && (format & DT_EXPANDTABS) != 0) {
      // The pen moves to the next multiple of the tab width. With an average width of 7 the stops
      // are 56 apart, so 60 goes to 112, and so does 112 from exactly 56.
      line.width = (line.width / tab_width + 1) * tab_width;
      continue;
    }
    if (c < 0x20) continue;  // other control characters take no room and show nothing
    line.glyphs.push_back({c, line.width});
    line.width += glyphs.get(c).advance;
  }

  const int line_height = m.height();
  const int total = line_height * static_cast<int>(layout.lines.size());
  int top = rect.top;
  // Vertical alignment applies to single-line text only; otherwise the first line starts at the
  // top of the rectangle.
  if (single && (format & DT_VCENTER) != 0)
    top = rect.top + (rect.bottom - rect.top - line_height) / 2;
  else if (single && (format & DT_BOTTOM) != 0)
    top = rect.bottom - line_height;
  int widest = 0;
  // This tracks the leftmost line for the bounds. A line wider than the rectangle can start
  // outside it: 140 pixels centred in 0 to 100 begin at -20.
  int left_most = rect.right;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    laid_line& line = layout.lines[i];
    if ((format & DT_CENTER) != 0)
      line.left = rect.left + (rect.right - rect.left - line.width) / 2;
    else if ((format & DT_RIGHT) != 0)
      line.left = rect.right - line.width;
    else
      line.left = rect.left;
    line.baseline = top + static_cast<int>(i) * line_height + m.ascent;
    if (line.width > widest) widest = line.width;
    if (line.left < left_most) left_most = line.left;
  }
  layout.bounds.left = (format & (DT_CENTER | DT_RIGHT)) != 0 ? left_most : rect.left;
  layout.bounds.right = layout.bounds.left + widest;
  layout.bounds.top = top;
  layout.bounds.bottom = top + total;
  layout.height = total;
  return layout;
}

}  // namespace port::d3dx::font
