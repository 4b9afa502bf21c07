#include "font_build.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <sstream>

#include "writers.h"

namespace font_tool {

namespace {

struct face_deleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using face_ptr = std::unique_ptr<std::remove_pointer_t<FT_Face>, face_deleter>;

// The file of family:style, only when fontconfig finds that very family.
bool find_face(const std::string& family, const std::string& style, std::string& file, int& index) {
  FcInit();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(p, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(nullptr, p, &r);
  FcPatternDestroy(p);
  if (m == nullptr) return false;
  bool ok = false;
  FcChar8* got_family = nullptr;
  FcChar8* got_file = nullptr;
  for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &got_family) == FcResultMatch; ++i)
    if (family == reinterpret_cast<const char*>(got_family)) ok = true;
  if (ok && FcPatternGetString(m, FC_FILE, 0, &got_file) == FcResultMatch) {
    file = reinterpret_cast<const char*>(got_file);
    index = 0;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
  } else {
    ok = false;
  }
  FcPatternDestroy(m);
  return ok;
}

struct glyph_image {
  char32_t code = 0;
  int width = 0, height = 0;  // with a blank pixel on every side
  std::vector<std::uint8_t> alpha;
  int pen_x = 0, pen_y = 0, advance = 0;
  int top = 0, rows = 0;  // ink above the baseline, ink height
  int page = 0, x = 0, y = 0;
};

constexpr int pad = 1;

// Renders with light hinting; pen_y is set once the line's ascent is known.
bool render(FT_Face face, char32_t code, glyph_image& g) {
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.code = code;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.width = static_cast<int>(bm.width) + 2 * pad;
  g.height = static_cast<int>(bm.rows) + 2 * pad;
  g.pen_x = slot->bitmap_left - pad;
  g.top = slot->bitmap_top;
  g.rows = static_cast<int>(bm.rows);
  if (bm.width == 0 || bm.rows == 0) {
    g.pen_x = 0;
    g.top = 0;
    g.rows = 0;
  }
  g.alpha.assign(static_cast<std::size_t>(g.width) * g.height, 0);
  for (unsigned row = 0; row < bm.rows; ++row)
    for (unsigned col = 0; col < bm.width; ++col)
      g.alpha[(row + pad) * static_cast<std::size_t>(g.width) + col + pad] = bm.buffer[row * bm.pitch + col];
  return true;
}

int next_power_of_two(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Shelves, tallest glyphs first, in pages page_width wide and at most that
// tall. Returns the page heights.
std::vector<int> pack(std::vector<glyph_image*>& order, int page_width) {
  std::stable_sort(order.begin(), order.end(),
                   [](const glyph_image* a, const glyph_image* b) { return a->height > b->height; });
  std::vector<int> heights(1, 0);
  int x = 0, y = 0, shelf = 0;
  for (glyph_image* g : order) {
    if (x + g->width > page_width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + g->height > page_width) {
      heights.back() = next_power_of_two(y);
      heights.push_back(0);
      x = 0;
      y = 0;
      shelf = 0;
    }
    g->page = static_cast<int>(heights.size()) - 1;
    g->x = x;
    g->y = y;
    x += g->width;
    shelf = std::max(shelf, g->height);
    heights.back() = std::max(heights.back(), y + g->height);
  }
  heights.back() = next_power_of_two(heights.back());
  return heights;
}

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// A character as it stands in a property-language string; the language has
// no way to write a double quote.
bool quotable(char32_t c, std::string& out) {
  if (c == U'"') return false;
  if (c == U'\\') {
    out += "\\\\";
    return true;
  }
  out += utf8(c);
  return true;
}

std::string fraction(int numerator, int denominator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12f", static_cast<double>(numerator) / denominator);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Kerning the face's tables (kern or GPOS) apply between two characters, in
// whole pixels: the first glyph's advance in the pair less its own.
std::map<std::pair<char32_t, char32_t>, int> kerning_pairs(FT_Face face, const std::vector<char32_t>& chars) {
  std::map<std::pair<char32_t, char32_t>, int> out;
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(font, FT_LOAD_TARGET_LIGHT);
  hb_feature_t features[3];
  hb_feature_from_string("-liga", -1, &features[0]);
  hb_feature_from_string("-clig", -1, &features[1]);
  hb_feature_from_string("-calt", -1, &features[2]);
  hb_buffer_t* buffer = hb_buffer_create();
  const auto shaped_advance = [&](const std::u32string& text, unsigned& count) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_shape(font, buffer, features, 3);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    return count > 0 ? pos[0].x_advance : 0;
  };
  std::map<char32_t, hb_position_t> alone;
  for (char32_t a : chars) {
    unsigned n = 0;
    alone[a] = shaped_advance(std::u32string(1, a), n);
  }
  for (char32_t a : chars) {
    for (char32_t b : chars) {
      unsigned n = 0;
      const hb_position_t paired = shaped_advance(std::u32string{a, b}, n);
      if (n != 2) continue;
      const int k = static_cast<int>(std::lround((paired - alone[a]) / 64.0));
      if (k != 0) out[{a, b}] = k;
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  return out;
}

}  // namespace

bool build_font(const font_spec& spec, const std::vector<char32_t>& chars, const std::string& run_dir,
                built_font& result, std::string& error) {
  std::string file, fallback_file;
  int index = 0, fallback_index = 0;
  if (!find_face(spec.family, spec.style, file, index)) {
    error = "no installed face " + spec.family + " " + spec.style;
    return false;
  }
  // Characters the face lacks come from a face that has nearly all of them.
  const bool have_fallback = find_face("DejaVu Sans", "Bold", fallback_file, fallback_index);

  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  std::unique_ptr<std::remove_pointer_t<FT_Library>, decltype(&FT_Done_FreeType)> library_owner(library,
                                                                                              FT_Done_FreeType);
  FT_Face raw = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &raw) != 0) {
    error = "cannot open " + file;
    return false;
  }
  face_ptr face(raw);
  FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(spec.pixel_size));
  face_ptr fallback;
  if (have_fallback && FT_New_Face(library, fallback_file.c_str(), fallback_index, &raw) == 0) {
    fallback.reset(raw);
    FT_Set_Pixel_Sizes(fallback.get(), 0, static_cast<FT_UInt>(spec.pixel_size));
  }

  const FT_Size_Metrics& m = face->size->metrics;
  int ascent = static_cast<int>((m.ascender + 32) >> 6);
  int descent = static_cast<int>((-m.descender + 32) >> 6);

  std::vector<glyph_image> glyphs;
  std::vector<char32_t> own;
  for (char32_t c : chars) {
    FT_Face from = face.get();
    if (FT_Get_Char_Index(from, c) == 0) {
      if (!fallback || FT_Get_Char_Index(fallback.get(), c) == 0) {
        error = "no face has the character U+" + [c] {
          char b[8];
          std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(c));
          return std::string(b);
        }();
        return false;
      }
      from = fallback.get();
      result.borrowed.push_back(c);
    } else {
      own.push_back(c);
    }
    glyph_image g;
    if (!render(from, c, g)) {
      error = "cannot render a character of " + spec.family;
      return false;
    }
    glyphs.push_back(std::move(g));
  }

  // The line holds every glyph's ink: accents on capitals and descenders
  // never reach into the lines above and below.
  for (const glyph_image& g : glyphs) {
    if (g.rows == 0) continue;
    ascent = std::max(ascent, g.top + pad);
    descent = std::max(descent, g.rows - g.top + pad);
  }
  const int line_height = std::max(static_cast<int>((m.height + 32) >> 6), ascent + descent);
  for (glyph_image& g : glyphs) g.pen_y = g.rows == 0 ? 0 : ascent - g.top - pad;

  std::vector<glyph_image*> order;
  for (glyph_image& g : glyphs) order.push_back(&g);
  const std::vector<int> heights = pack(order, spec.page_width);

  namespace fs = std::filesystem;
  const fs::path root(run_dir);
  std::error_code ec;
  fs::create_directories(root / "data/texture/font", ec);
  fs::create_directories(root / "data/atlas", ec);
  fs::create_directories(root / "config/font", ec);

  const auto page_name = [&](int page) { return "font/" + spec.name + "_" + std::to_string(page); };
  for (std::size_t p = 0; p < heights.size(); ++p) {
    content_gen::image img;
    img.width = spec.page_width;
    img.height = heights[p];
    // White everywhere, coverage in alpha: filtering never darkens an edge.
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 255);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 0;
    for (const glyph_image& g : glyphs) {
      if (g.page != static_cast<int>(p)) continue;
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) img.at(g.x + x, g.y + y)[3] = g.alpha[static_cast<std::size_t>(y) * g.width + x];
    }
    const fs::path out = root / "data/texture" / (page_name(static_cast<int>(p)) + ".png");
    if (!content_gen::write_file(out.string(), content_gen::png_bytes(img))) {
      error = "cannot write " + out.string();
      return false;
    }
  }

  std::ostringstream tai;
  tai << "# " << spec.name << ": " << spec.family << " " << spec.style << " at " << spec.pixel_size
      << " pixels, made by font_tool\n";
  for (const glyph_image& g : glyphs) {
    const int h = heights[static_cast<std::size_t>(g.page)];
    tai << spec.name << "_" << static_cast<unsigned>(g.code) << "\t\t" << page_name(g.page) << ", 0, 2D, "
        << fraction(g.x, spec.page_width) << ", " << fraction(g.y, h) << ", 0.0, "
        << fraction(g.width, spec.page_width) << ", " << fraction(g.height, h) << "\n";
  }
  for (const std::string& extra : spec.atlas_appendices) {
    std::ifstream in(extra, std::ios::binary);
    if (!in) {
      error = "cannot read " + extra;
      return false;
    }
    tai << in.rdbuf();
  }
  const fs::path tai_path = root / "data/atlas" / (spec.atlas_name + ".tai");
  if (!content_gen::write_file(tai_path.string(), tai.str())) {
    error = "cannot write " + tai_path.string();
    return false;
  }

  std::ostringstream sp;
  sp << "// " << spec.name << ": " << spec.family << " " << spec.style << " at " << spec.pixel_size
     << " pixels, made by font_tool. Glyphs: image, advance, pen x and y from the line's top.\n";
  sp << "height " << line_height << "\n";
  sp << "creation_resolution (1024, 768)\n";
  sp << "glyphs {\n";
  for (const glyph_image& g : glyphs)
    sp << "  " << static_cast<unsigned>(g.code) << " (\"" << spec.name << "_" << static_cast<unsigned>(g.code)
       << "\", " << g.advance << ", " << g.pen_x << ", " << g.pen_y << ")\n";
  sp << "}\n";
  const auto pairs = kerning_pairs(face.get(), own);
  std::vector<std::string> written;
  for (const auto& [pair, amount] : pairs) {
    std::string text;
    if (!quotable(pair.first, text) || !quotable(pair.second, text)) continue;
    written.push_back("  (\"" + text + "\", " + std::to_string(amount) + ")");
  }
  if (!written.empty()) {
    sp << "kerning (\n";
    for (std::size_t i = 0; i < written.size(); ++i) sp << written[i] << (i + 1 < written.size() ? ",\n" : "\n");
    sp << ")\n";
  }
  const fs::path sp_path = root / "config/font" / (spec.font_file + ".sp");
  if (!content_gen::write_file(sp_path.string(), sp.str())) {
    error = "cannot write " + sp_path.string();
    return false;
  }
  result.glyphs = static_cast<int>(glyphs.size());
  result.kerning_pairs = static_cast<int>(written.size());
  result.pages = static_cast<int>(heights.size());
  return true;
}

}  // namespace font_tool
