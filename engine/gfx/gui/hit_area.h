#pragma once
// Widget areas that are not rectangles.
#include "engine/gfx/gui/layout.h"

namespace krel {

class hit_area {
 public:
  virtual bool contains(int px, int py) const = 0;
  virtual ~hit_area() = default;
};

// A circle in screen pixels; the rim counts as inside.
class circle_hit_area final : public hit_area {
 public:
  explicit circle_hit_area(const gui_circle& c) : circle_(c) {}
  // Takes the circle as it is: callers scale it first (scale_circle).
  static circle_hit_area make(const gui_circle& c) { return circle_hit_area(c); }

  bool contains(int px, int py) const override {
    const long long dx = px - circle_.cx, dy = py - circle_.cy, r = circle_.r;
    return dx * dx + dy * dy <= r * r;
  }
  const gui_circle& circle() const { return circle_; }

 private:
  gui_circle circle_;
};

}  // namespace krel
