/*
 * Maps layout coordinates to screen pixels, each axis by its own ratio; both layout sizes must be
 * nonzero, as they are divisors. At 1280 x 720, the point (100, 100) becomes (125, 93).
 */
#include "engine/gfx/gui/layout.h"

#include <algorithm>

namespace krel {

pixel_rect scale_rect_xywh(const layout_scale& s, int x, int y, int w, int h) {
  return {x * s.screen_width / s.layout_width, y * s.screen_height / s.layout_height,
          w * s.screen_width / s.layout_width, h * s.screen_height / s.layout_height};
}

pixel_rect scale_rect(const layout_scale& s, const pixel_rect& r) {
  return scale_rect_xywh(s, r.x, r.y, r.width, r.height);
}

gui_point scale_point(const layout_scale& s, gui_point p) {
  return {p.x * s.screen_width / s.layout_width, p.y * s.screen_height / s.layout_height};
}

gui_circle scale_circle(const layout_scale& s, const gui_circle& c) {
  // Taking the smaller radius keeps the circle round: at 1280 x 720, r = 64 gives min(60, 80) =
  // 60.
  return {c.cx * s.screen_width / s.layout_width, c.cy * s.screen_height / s.layout_height,
          std::min(c.r * s.screen_height / s.layout_height, c.r * s.screen_width / s.layout_width)};
}

}  // namespace krel
