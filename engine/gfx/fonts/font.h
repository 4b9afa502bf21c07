#pragma once
// The game's bitmap fonts: per character a glyph image (an atlas region or
// a whole texture) with its advance and pen offset, kerning pairs and a
// line height, all in font units made for a creation resolution. The GUI
// text functions scale them to the screen. Read from font/*.sp files:
//   height 40
//   creation_resolution (1024, 768)
//   glyphs { 65 ("geek_65", 23, 1, 4) ... }     image, advance, pen x, pen y
//   kerning (("AV", -2), ...)
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/props/props_value.h"
#include "engine/core/resources/resource_cache.h"
#include "engine/core/resources/resource_handle.h"
#include "port/d3d9.h"

namespace krel {

class atlas;

struct glyph {
  resource_handle<IDirect3DTexture9> texture;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  int width = 10, height = 10;  // pixels of the image
  int pen_x = 0, pen_y = 0;     // font units
  int advance = 8;              // font units
};

// From font units at the source (creation) resolution to the target
// (viewport) size; the GUI moves down a line by target_height * height /
// source_height.
struct font_scale {
  int source_width = 1024, source_height = 768, target_width = 1024, target_height = 768;
};

// A position along a run, in font units (times the glyph scale), on the
// screen. Runs are summed in font units and placed only here: rounding each
// glyph's advance on its own squeezes small or scaled text, a space most.
inline int font_units_to_screen(double units, int target, int source) {
  return static_cast<int>(std::floor(units * target / source));
}

class font {
 public:
  using glyph_map = std::map<std::uint16_t, glyph>;
  // Keys are previous << 16 | next, unsigned so that codes from 0x8000 up
  // keep their own keys.
  using kerning_map = std::map<std::uint32_t, int>;

  // Throws on a file without a "glyphs" table, a "kerning" that is not an
  // array, or a kerning string that is not two characters. Glyph images
  // come from the atlas when it has them, else from the texture "font/" +
  // name; a missing image gives the texture cache's error texture.
  static std::unique_ptr<font> parse(const props::props_composite& tree, resource_cache<IDirect3DTexture9>& textures,
                                     const atlas* images);

  // The glyph of the code, or the fallback ('?' once defined).
  const glyph& find_glyph(std::uint16_t code) const;
  int kerning(std::uint16_t previous, std::uint16_t next) const;
  // Sum of kerning(previous, c) + advance(c), previous starting at 0.
  int text_width(const wchar_t* chars, std::size_t count) const;
  // The same sum scaled to the target width: where the GUI's layout puts
  // the pen after the run.
  int text_width_screen(const wchar_t* chars, const font_scale& scale, std::size_t count) const;
  // The same with every term multiplied by factor, as scaled text lays out.
  int text_width_scaled(const wchar_t* chars, const font_scale& scale, std::size_t count, float factor) const;
  // Index of the first character at which the running screen width reaches
  // limit; count when it never does.
  std::size_t fit_count(const wchar_t* chars, const font_scale& scale, std::size_t count, int limit) const;

  int creation_resolution[2] = {1024, 768};
  glyph_map glyphs;
  kerning_map kerning_pairs;
  glyph fallback;
  int height = 32;  // line height in font units
};

// Loads and parses a font file; throws "Failed to load font info" when it
// is missing.
std::unique_ptr<font> font_load(const std::wstring& path, resource_cache<IDirect3DTexture9>& textures,
                                const atlas* images);

}  // namespace krel
