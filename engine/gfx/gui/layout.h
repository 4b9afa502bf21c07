#pragma once
// Layouts are written for a 1024 x 768 screen and scaled to the viewport per
// axis. Integer arithmetic throughout (product first, then a division that
// truncates toward zero), so a layout lands on the same pixels everywhere.
#include "engine/gfx/quads/rects.h"

namespace krel {

// {layout width, layout height, screen width, screen height}.
struct layout_scale {
  int layout_width = 1024;
  int layout_height = 768;
  int screen_width = 1024;
  int screen_height = 768;
};

struct gui_point {
  int x = 0, y = 0;
};

struct gui_circle {
  int cx = 0, cy = 0, r = 0;
};

// Half-open on the right and the bottom.
inline bool rect_contains(const pixel_rect& r, int px, int py) {
  return r.x <= px && px < r.x + r.width && r.y <= py && py < r.y + r.height;
}

pixel_rect scale_rect(const layout_scale& s, const pixel_rect& r);
pixel_rect scale_rect_xywh(const layout_scale& s, int x, int y, int w, int h);
// A text centre: (x * sw / lw, y * sh / lh).
gui_point scale_point(const layout_scale& s, gui_point p);
// The radius follows the smaller of the two axis factors.
gui_circle scale_circle(const layout_scale& s, const gui_circle& c);

}  // namespace krel
