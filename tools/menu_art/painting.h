#pragma once
// A small painter for the menu's pictures: shapes given by signed distance
// (anti-aliased over one pixel), glows that fall off outside them, and
// lettering with a soft shadow, composited over a transparent canvas.
#include <functional>
#include <vector>

#include "lettering.h"
#include "writers.h"

namespace menu_art {

struct rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

rgba hex(unsigned rgb, float alpha = 1.0f);
rgba mix(rgba a, rgba b, float t);
rgba with_alpha(rgba c, float a);

// The look's palette.
namespace palette {
inline const rgba night = hex(0x080718);
inline const rgba violet = hex(0x2A1E5C);
inline const rgba midnight = hex(0x0C0A22);
inline const rgba cyan = hex(0x40D8FF);
inline const rgba teal = hex(0x20C0A8);
inline const rgba magenta = hex(0xF040A0);
inline const rgba amber = hex(0xFFA830);
inline const rgba gold = hex(0xFFE8A0);
inline const rgba white = hex(0xFFFFFF);
}  // namespace palette

class canvas {
 public:
  canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  // Source-over with a straight-alpha colour.
  void blend(int x, int y, rgba c);
  // Every pixel whose centre lies inside (distance < 0), the edge pixel
  // covered in part; colour from the pixel centre.
  void fill(const std::function<float(float, float)>& distance, const std::function<rgba(float, float)>& colour);
  void fill(const std::function<float(float, float)>& distance, rgba colour);
  // A glow outside (and a little inside) the shape's edge: strength at the
  // edge falling off over `reach` pixels.
  void glow(const std::function<float(float, float)>& distance, rgba colour, float reach);
  // A ring along the shape's edge, `width` pixels wide, centred on offset.
  void stroke(const std::function<float(float, float)>& distance, rgba colour, float width, float offset = 0);
  // Text centred on (cx, cy) by its ink box, with a soft dark shadow below
  // right and an optional glow.
  void text(const text_mask& m, float cx, float cy, rgba colour, float shadow = 0.6f, rgba glow_colour = {},
            float glow_reach = 0);
  // Like text but with the ink's left edge at x.
  void text_left(const text_mask& m, float x, float cy, rgba colour, float shadow = 0.6f);
  content_gen::image to_image() const;

 private:
  void mask_over(const text_mask& m, int ox, int oy, rgba colour, int blur);
  int w_, h_;
  std::vector<rgba> px_;  // premultiplied
};

// Signed distances in pixels.
float rounded_rect(float x, float y, float cx, float cy, float hx, float hy, float r);
float circle(float x, float y, float cx, float cy, float r);
float segment(float x, float y, float ax, float ay, float bx, float by, float half_width);

// Small deterministic noise in 0..1 for texture in panels.
float hash_noise(int x, int y, unsigned seed);

}  // namespace menu_art
