#pragma once
// The glyphs of one face at one pixel size, rendered by FreeType on first
// use into texture pages (white, coverage in alpha) that the font draws
// from. Pages are managed textures, so they outlive a device reset.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "port/d3d9.h"

namespace port::d3dx::font {

struct cached_glyph {
  int page = -1;  // -1: nothing to draw (a blank)
  int x = 0, y = 0, width = 0, height = 0;  // in the page
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline (top upwards)
  int advance = 0;
};

struct face_metrics {
  int ascent = 0, descent = 0;  // pixels above and below the baseline
  int average_width = 0;
  int height() const { return ascent + descent; }
};

class glyph_cache {
 public:
  static constexpr int page_size = 256;

  // char_height > 0 is the em size in pixels, cell_height > 0 the size
  // whose ascent plus descent it is (one of the two is used).
  static std::unique_ptr<glyph_cache> open(IDirect3DDevice9* device, const std::string& file, int index,
                                           int char_height, int cell_height, bool embolden, bool antialiased);
  ~glyph_cache();
  glyph_cache(const glyph_cache&) = delete;
  glyph_cache& operator=(const glyph_cache&) = delete;

  // Renders what is missing of the text and uploads the pages it touched.
  void prepare(const std::u32string& text);
  // A glyph prepare has seen (a blank one otherwise).
  const cached_glyph& get(char32_t code) const;
  const face_metrics& metrics() const { return metrics_; }
  IDirect3DTexture9* page(int i) const { return pages_[static_cast<std::size_t>(i)].texture; }

 private:
  struct page_store {
    IDirect3DTexture9* texture = nullptr;
    std::vector<std::uint8_t> alpha;
    bool dirty = false;
  };
  glyph_cache() = default;
  cached_glyph render(char32_t code);
  bool place(int width, int height, int& page, int& x, int& y);
  void upload(page_store& p);

  IDirect3DDevice9* device_ = nullptr;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  bool embolden_ = false;
  bool antialiased_ = true;
  face_metrics metrics_;
  std::unordered_map<char32_t, cached_glyph> glyphs_;
  std::vector<page_store> pages_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_height_ = 0;
  cached_glyph blank_;
};

}  // namespace port::d3dx::font
