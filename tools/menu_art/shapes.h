#pragma once
// Icon outlines for the menu's buttons, as signed distances in pixels.
#include <array>
#include <vector>

namespace menu_art {

using point = std::array<float, 2>;

// Signed distance to a simple closed polygon (either winding).
float polygon(float x, float y, const std::vector<point>& p);
// A regular star of n points around (cx, cy).
std::vector<point> star(float cx, float cy, float outer, float inner, int n, float turn = 0);
// A gear: a ring with n teeth, hollow in the middle.
float gear(float x, float y, float cx, float cy, float r, int teeth);

}  // namespace menu_art
