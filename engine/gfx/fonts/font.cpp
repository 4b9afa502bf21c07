/*
 * Builds a bitmap font from a property tree and measures text with it. font_load reads the tree
 * and parse turns it into a glyph map and a kerning map, both looked up by 16-bit character codes.
 * The measuring methods walk the text alike, adding the kerning with the previous character and
 * the glyph's advance. They sum in font units and convert the running total to screen units, so
 * rounding does not build up per character.
 */
#include "engine/gfx/fonts/font.h"

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/atlas/texture_region.h"

namespace krel {

namespace {

using props::props_array;
using props::props_composite;
using props::props_value;

// The number formed by the key's leading decimal digits; -1 when it does
// not fit a character code.
long leading_code(const std::wstring& key) {
  long code = 0;
  for (wchar_t c : key) {
    if (c < L'0' || c > L'9') break;
    code = code * 10 + (c - L'0');
    // Checked after each digit, so a long key cannot overflow: "70000" gives -1, while "65 A"
    // gives 65 and a key without leading digits gives 0.
    if (code > 0xFFFF) return -1;
  }
  return code;
}

// Element i of the glyph array as an int, converted as the typed readers
// convert; def when it is missing or not a number.
int element_int(const props_array& a, std::size_t i, int def) {
  int v = def;
  if (i < a.size() && a[i].as_int(v)) return v;
  return def;
}

}  // namespace

std::unique_ptr<font> font::parse(const props_composite& tree, resource_cache<IDirect3DTexture9>& textures,
                                  const atlas* images) {
  auto f = std::make_unique<font>();
  props::props_reader reader(tree);
  const int default_resolution[2] = {1024, 768};
  reader.read_int(L"height", f->height, 32).read_int_pair(L"creation_resolution", f->creation_resolution,
                                                           default_resolution);

  // The glyph table is required, while a missing kerning table just leaves the pairs empty.
  const props_value* glyphs = tree.find_value(L"glyphs");
  if (glyphs == nullptr || glyphs->composite() == nullptr)
    throw_runtime_error(L"'glyphs' property not found or is not composite");
  for (const auto& [key, value] : *glyphs->composite()) {
    const long code = leading_code(key);
    // A bad key only skips its entry, but a good key whose value is not an array fails the whole
    // font.
    if (code <= 0) {
      KREL_LOG(log_debug(), "Invalid code: " << log_wide(key));
      continue;
    }
    const props_array* a = value.array();
    if (a == nullptr) throw_runtime_error(L"value of '" + key + L"' required to be an array");
    std::wstring image;
    if (!a->empty()) (*a)[0].as_wstring(image);

    glyph g;
    texture_region region;
    // An image in the atlas is preferred; otherwise it is loaded as a separate texture from
    // "font/".
    if (images != nullptr && images->find(image) != nullptr)
      texture_region::from_atlas(textures, region, image, *images);
    else
      texture_region::from_texture(textures, region, L"font/" + image);
    g.texture = region.texture;
    g.u0 = region.left;
    g.v0 = region.top;
    g.u1 = region.right;
    g.v1 = region.bottom;
    int px[2];
    region.pixel_size(px);
    g.width = px[0];
    g.height = px[1];
    g.advance = element_int(*a, 1, -1);
    // An advance that is missing, or given as -1, becomes the pixel width of the image.
    if (g.advance == -1) g.advance = g.width;
    g.pen_x = element_int(*a, 2, 0);
    g.pen_y = element_int(*a, 3, 0);

    const auto inserted = f->glyphs.emplace(static_cast<std::uint16_t>(code), g);
    // The glyph of '?' (63) stands in for characters the font lacks. Keys such as "65" and "065"
    // give the same code; the first one met stays, and the fallback follows the same rule.
    if (inserted.second && code == 63) f->fallback = g;
  }

  const props_value* kerning = tree.find_value(L"kerning");
  if (kerning != nullptr) {
    const props_array* pairs = kerning->array();
    if (pairs == nullptr) throw_runtime_error(L"'kerning' property must be an array of arrays");
    for (const props_value& element : *pairs) {
      const props_array* pair = element.array();
      std::wstring chars;
      int amount = 0;
      // A malformed entry is skipped, but a string that is not exactly two characters long stops
      // the load.
      if (pair == nullptr || pair->size() < 2 || !(*pair)[0].as_wstring(chars) || !(*pair)[1].as_int(amount))
        continue;
      if (chars.size() != 2) throw_runtime_error(L"expecting string of two chars for kerning pair, got: " + chars);
      // The first character goes in the upper 16 bits, so "AV" becomes 0x00410056. kerning must
      // pack its key the same way, and the order matters: "VA" is another pair.
      const std::uint32_t pair_key = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(chars[0])) << 16) |
                                     static_cast<std::uint16_t>(chars[1]);
      f->kerning_pairs.emplace(pair_key, amount);
    }
  }
  return f;
}

const glyph& font::find_glyph(std::uint16_t code) const {
  const auto found = glyphs.find(code);
  return found != glyphs.end() ? found->second : fallback;
}

int font::kerning(std::uint16_t previous, std::uint16_t next) const {
  const auto found = kerning_pairs.find((static_cast<std::uint32_t>(previous) << 16) | next);
  return found != kerning_pairs.end() ? found->second : 0;
}

int font::text_width(const wchar_t* chars, std::size_t count) const {
  int width = 0;
  // Code 0 stands for no previous character. With advances 10 and 12 and a kerning of -2 between
  // them, the width is 10 + (-2 + 12) = 20.
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint16_t>(chars[i]);
    width += kerning(previous, c) + find_glyph(c).advance;
    previous = c;
  }
  return width;
}

int font::text_width_screen(const wchar_t* chars, const font_scale& scale, std::size_t count) const {
  return font_units_to_screen(text_width(chars, count), scale.target_width, scale.source_width);
}

int font::text_width_scaled(const wchar_t* chars, const font_scale& scale, std::size_t count, float factor) const {
  double units = 0;
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint16_t>(chars[i]);
    // Summed as a double to keep fractions: three advances of 5 at factor 0.5 make 7.5 before the
    // conversion.
    units += (kerning(previous, c) + find_glyph(c).advance) * static_cast<double>(factor);
    previous = c;
  }
  return font_units_to_screen(units, scale.target_width, scale.source_width);
}

std::size_t font::fit_count(const wchar_t* chars, const font_scale& scale, std::size_t count, int limit) const {
  int units = 0;
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint16_t>(chars[i]);
    units += kerning(previous, c) + find_glyph(c).advance;
    // Reaching the limit already counts as not fitting. If units equal pixels, advances of 10 and
    // a limit of 30 give 10, 20, 30, so the result is 2.
    if (font_units_to_screen(units, scale.target_width, scale.source_width) >= limit) return i;
    previous = c;
  }
  return count;
}

std::unique_ptr<font> font_load(const std::wstring& path, resource_cache<IDirect3DTexture9>& textures,
                                const atlas* images) {
  const props::props_holder tree = props::load_stream(path);
  // A tree that did not load is an error here, so callers get a complete font or an exception.
  if (!tree) throw_runtime_error(L"Failed to load font info");
  return font::parse(*tree, textures, images);
}

}  // namespace krel
