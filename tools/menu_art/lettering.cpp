/*
 * Turns a line of UTF-8 text into a mask of pixel coverage. A face's family and style go through
 * fontconfig to a font file, FreeType opens that file, and the glyph bitmaps are merged into one
 * mask with its ink box. The FreeType library and the open faces live in one shared static cache,
 * which the first call to letter() fills and close_faces() empties. fitting_size() finds a size by
 * lettering the whole line again and again.
 */
#include "lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <stdexcept>

namespace menu_art {

namespace {

std::string face_file(const face& f, int& index) {
  FcInit();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.family));
  FcPatternAddString(p, FC_STYLE, reinterpret_cast<const FcChar8*>(f.style));
  // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  std::string file;
  if (m != nullptr) {
    FcChar8* got = nullptr;
    bool same = false;
    // A font can carry several family names, so one equal name among them is enough.
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &got) == FcResultMatch; ++i)
      if (std::string(f.family) == reinterpret_cast<const char*>(got)) same = true;
    FcChar8* path = nullptr;
    if (same && FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch) {
      // The path belongs to the pattern, so it is copied before FcPatternDestroy(m) frees it.
      file = reinterpret_cast<const char*>(path);
      index = 0;
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
    }
    FcPatternDestroy(m);
  }
  if (file.empty()) throw std::runtime_error(std::string("no face ") + f.family + " " + f.style);
  return file;
}

// Faces stay open for the tool's run; one library for all of them.
struct open_faces {
  // Null means FreeType is not running; open_face() starts it then.
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
};
open_faces& library() {
  static open_faces all;
  return all;
}

// The cached FT_Face is shared by all callers, and the pixel size set on it persists, so letter()
// sets the size on each call. The key joins both names, as in "Play|Bold".
FT_Face open_face(const face& f) {
  FT_Library& lib = library().lib;
  if (lib == nullptr && FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
  std::map<std::string, FT_Face>& faces = library().faces;
  const std::string key = std::string(f.family) + "|" + f.style;
  auto found = faces.find(key);
  if (found != faces.end()) return found->second;
  int index = 0;
  const std::string file = face_file(f, index);
  FT_Face ft = nullptr;
  if (FT_New_Face(lib, file.c_str(), index, &ft) != 0) throw std::runtime_error("cannot open " + file);
  faces[key] = ft;
  return ft;
}

// Expects well-formed UTF-8. The lead byte tells how many bytes follow, each adding six bits: 0xC3
// 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9. A sequence cut off by the end of the string stops there
// without reading past it.
std::vector<char32_t> decode(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(extra) + 1;
  }
  return out;
}

}  // namespace

// Faces go before the library that owns them. Clearing the map and the pointer lets open_face()
// start afresh.
void close_faces() {
  open_faces& all = library();
  for (auto& [key, ft] : all.faces) FT_Done_Face(ft);
  all.faces.clear();
  if (all.lib != nullptr) FT_Done_FreeType(all.lib);
  all.lib = nullptr;
  FcFini();
}

text_mask letter(const face& f, int pixels, const std::string& utf8, int tracking) {
  FT_Face ft = open_face(f);
  if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixels)) != 0) throw std::runtime_error("bad size");
  const std::vector<char32_t> chars = decode(utf8);
  const int pad = 2;
  // FreeType's metrics are in 64ths of a pixel, and the descender is negative below the baseline,
  // hence the shift and the sign change.
  const int ascent = int(ft->size->metrics.ascender >> 6), descent = int(-(ft->size->metrics.descender >> 6));
  // First pass measures, second draws.
  int pen = 0;
  FT_UInt previous = 0;
  std::vector<int> pens;
  for (char32_t c : chars) {
    const FT_UInt g = FT_Get_Char_Index(ft, c);
    if (g == 0 && c != U' ') throw std::runtime_error("no glyph in " + std::string(f.family) + " for " + utf8);
    if (previous != 0 && FT_HAS_KERNING(ft)) {
      FT_Vector k;
      if (FT_Get_Kerning(ft, previous, g, FT_KERNING_DEFAULT, &k) == 0) pen += int(k.x >> 6);
    }
    pens.push_back(pen);
    if (FT_Load_Glyph(ft, g, FT_LOAD_DEFAULT) != 0) throw std::runtime_error("glyph fails in " + utf8);
    // Adding 32 rounds to the nearest pixel: an advance of 680 / 64 gives 712 >> 6 = 11.
    pen += int((ft->glyph->advance.x + 32) >> 6) + tracking;
    previous = g;
  }
  text_mask m;
  // The extra quarter of the size leaves room for a last glyph that reaches beyond its advance.
  m.width = std::max(1, pen + 2 * pad + pixels / 4);
  m.height = ascent + descent + 2 * pad;
  m.coverage.assign(std::size_t(m.width) * m.height, 0.0f);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (FT_Load_Char(ft, chars[i], FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) throw std::runtime_error("glyph fails");
    const FT_GlyphSlot g = ft->glyph;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        const int x = pad + pens[i] + g->bitmap_left + int(col), y = pad + ascent - g->bitmap_top + int(row);
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
        float& v = m.coverage[std::size_t(y) * m.width + x];
        // The larger value wins where neighbours overlap, so coverage stays within 1.
        v = std::max(v, g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col] / 255.0f);
      }
  }
  // The box starts inside out, so the first inked pixel sets all four sides.
  m.ink_left = m.width;
  m.ink_top = m.height;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.at(x, y) > 0.05f) {
        m.ink_left = std::min(m.ink_left, x);
        m.ink_right = std::max(m.ink_right, x + 1);
        m.ink_top = std::min(m.ink_top, y);
        m.ink_bottom = std::max(m.ink_bottom, y + 1);
      }
  // No ink at all, as for an empty line or spaces: the box collapses to zero.
  if (m.ink_right == 0) m.ink_left = m.ink_top = 0;
  return m;
}

// Steps down one pixel at a time and measures the ink, not the advance. 8 is the floor and is
// returned unmeasured, so a very long line can still be wider than max_width.
int fitting_size(const face& f, int pixels, const std::string& utf8, int max_width, int tracking) {
  for (int p = pixels; p > 8; --p) {
    const text_mask m = letter(f, p, utf8, tracking);
    if (m.ink_right - m.ink_left <= max_width) return p;
  }
  return 8;
}

}  // namespace menu_art
