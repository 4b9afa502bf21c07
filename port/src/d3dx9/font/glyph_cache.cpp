/*
 * Opens a scalable font face through FreeType, sizes it, and turns characters into coverage
 * bitmaps packed into 256 by 256 textures. prepare renders each code that is not yet in the map:
 * render draws it, place finds room for it, and the pixels go into the page's CPU copy, which is
 * marked dirty. upload then copies the dirty pages to their textures at the end of prepare. get
 * only looks codes up, so prepare must run on a text before its glyphs are read.
 */
#include "d3dx9/font/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace port::d3dx::font {

namespace {

FT_Face as_face(void* p) { return static_cast<FT_Face>(p); }

// FreeType's 26.6 numbers hold 64 units per pixel, so adding 32 before the shift rounds to the
// nearest pixel: 95 gives 1, 96 gives 2.
int round_26_6(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

std::unique_ptr<glyph_cache> glyph_cache::open(IDirect3DDevice9* device, const std::string& file, int index,
                                               int char_height, int cell_height, bool embolden, bool antialiased) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  // Faces that hold only bitmaps are turned away, because the size set below can be any em size.
  // This path has no cache object yet, so it closes the handles itself.
  if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return nullptr;
  }
  std::unique_ptr<glyph_cache> cache(new glyph_cache);
  cache->device_ = device;
  // Once the two handles are stored, the destructor closes them on any later exit.
  cache->library_ = library;
  cache->face_ = face;
  cache->embolden_ = embolden;
  cache->antialiased_ = antialiased;

  // A cell height is ascent plus descent as the face's Windows metrics give them.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType gives the descender as a negative number below the baseline; it is negated so both
  // values add up to a height.
  double ascent_units = face->ascender, descent_units = -face->descender;
  // Version 0xFFFF is FreeType's mark for a face without an OS/2 table. The sum must be positive
  // because it becomes the divisor for a cell height.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent_units = os2->usWinAscent;
    descent_units = os2->usWinDescent;
  }
  const double em_units = face->units_per_EM;
  double em_pixels = char_height;
  // The em is the cell scaled by em over cell units. A cell of 20 pixels with 2048 units per em
  // and 2400 units of ascent plus descent gives 20 * 2048 / 2400, about 17.07 pixels.
  if (char_height <= 0) em_pixels = cell_height * em_units / (ascent_units + descent_units);
  if (em_pixels < 1) em_pixels = 1;
  // At 72 dpi one point is one pixel, so the pixel size times 64 is the 26.6 value wanted here. A
  // width of 0 means the same as the height.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em_pixels * 64)), 72, 72);
  const double scale = em_pixels / em_units;
  // Rounding up leaves room for a partly covered row, while the 0.01 keeps arithmetic noise from
  // adding one: 12.3 becomes 13, but 12.004 stays 12.
  cache->metrics_.ascent = static_cast<int>(std::ceil(ascent_units * scale - 0.01));
  cache->metrics_.descent = static_cast<int>(std::ceil(descent_units * scale - 0.01));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
    cache->metrics_.average_width = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
  else
    cache->metrics_.average_width = static_cast<int>(std::lround(em_pixels / 2));
  return cache;
}

glyph_cache::~glyph_cache() {
  for (page_store& p : pages_)
    if (p.texture) p.texture->Release();
  // The face goes before the library, since closing a library also discards the faces opened from
  // it.
  if (face_) FT_Done_Face(as_face(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The reference stays valid while more glyphs are added, because unordered_map does not move its
// elements when it grows. An unknown code gives a glyph with page -1 and advance 0.
const cached_glyph& glyph_cache::get(char32_t code) const {
  const auto found = glyphs_.find(code);
  return found != glyphs_.end() ? found->second : blank_;
}

void glyph_cache::prepare(const std::u32string& text) {
  // Blank and failed results are stored too, so such a code is not rendered again on the next
  // call.
  for (char32_t c : text)
    if (glyphs_.find(c) == glyphs_.end()) glyphs_.emplace(c, render(c));
  // Uploading after the whole text is rendered locks a page once, however many new glyphs it took.
  for (page_store& p : pages_)
    if (p.dirty) upload(p);
}

cached_glyph glyph_cache::render(char32_t code) {
  cached_glyph g;
  FT_Face face = as_face(face_);
  const FT_Int32 flags = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | flags) != 0) return g;
  if (embolden_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(face->glyph);
  // The advance is read after emboldening, which widens it, and before the bitmap is needed, so a
  // space returns as a blank that still moves the pen.
  g.advance = round_26_6(face->glyph->advance.x);
  if (FT_Render_Glyph(face->glyph, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.width == 0 || bm.rows == 0) return g;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  int page = 0, x = 0, y = 0;
  if (!place(w, h, page, x, y)) return g;
  page_store& p = pages_[static_cast<std::size_t>(page)];
  for (int row = 0; row < h; ++row) {
    const unsigned char* src = bm.buffer + row * bm.pitch;
    std::uint8_t* dst = p.alpha.data() + (y + row) * page_size + x;
    for (int col = 0; col < w; ++col) {
      // Monochrome rows hold eight pixels per byte, highest bit first: column 10 is byte 1, mask
      // 0x80 >> 2 = 0x20. Set bits become full coverage.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
      else
        dst[col] = src[col];
    }
  }
  p.dirty = true;
  g.page = page;
  g.x = x;
  g.y = y;
  g.width = w;
  g.height = h;
  g.left = face->glyph->bitmap_left;
  g.top = face->glyph->bitmap_top;
  return g;
}

// Shelf packing with a blank pixel between glyphs, so linear filtering
// never reaches a neighbour.
bool glyph_cache::place(int width, int height, int& page, int& x, int& y) {
  // With the gap pixel counted, the largest glyph that fits is 255 by 255. A larger one keeps its
  // advance but is not drawn.
  if (width + 1 > page_size || height + 1 > page_size) return false;
  // A full shelf is closed and the next starts below its tallest glyph. With shelf_x_ at 250, a
  // glyph 10 wide needs 261 pixels and so moves down to x 0.
  if (pages_.empty() || shelf_x_ + width + 1 > page_size) {
    shelf_x_ = 0;
    shelf_y_ += shelf_height_;
    shelf_height_ = 0;
  }
  // Only the last page is filled; room left on earlier pages is not searched again. The page joins
  // the list after its texture exists, so a failed creation adds nothing.
  if (pages_.empty() || shelf_y_ + height + 1 > page_size) {
    page_store p;
    if (FAILED(device_->CreateTexture(page_size, page_size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &p.texture,
                                      nullptr)) ||
        p.texture == nullptr)
      return false;
    p.alpha.assign(static_cast<std::size_t>(page_size) * page_size, 0);
    pages_.push_back(std::move(p));
    shelf_x_ = 0;
    shelf_y_ = 0;
    shelf_height_ = 0;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += width + 1;
  shelf_height_ = std::max(shelf_height_, height + 1);
  return true;
}

void glyph_cache::upload(page_store& p) {
  D3DLOCKED_RECT lr{};
  // A failed lock leaves the page dirty, so the next prepare tries the upload again.
  if (FAILED(p.texture->LockRect(0, &lr, nullptr, 0))) return;
  for (int row = 0; row < page_size; ++row) {
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + row * lr.Pitch);
    const std::uint8_t* src = p.alpha.data() + row * page_size;
    // Coverage goes to the top byte and the colour is white: 0x80 becomes 0x80FFFFFF.
    for (int col = 0; col < page_size; ++col) dst[col] = (static_cast<std::uint32_t>(src[col]) << 24) | 0x00FFFFFFu;
  }
  p.texture->UnlockRect(0);
  p.dirty = false;
}

}  // namespace port::d3dx::font
