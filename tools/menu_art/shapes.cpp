/*
 * Gives icon outlines as signed distances, negative inside, for use with the canvas fills. A star
 * is only a list of corners and needs polygon to become a distance, while a gear is worked out
 * directly.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace menu_art {

float polygon(float x, float y, const std::vector<point>& p) {
  float d = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const float ex = p[j][0] - p[i][0], ey = p[j][1] - p[i][1];
    const float wx = x - p[i][0], wy = y - p[i][1];
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    // Each edge crossed by a ray to the right flips the state. Comparing with > on both ends
    // counts a shared corner once and skips level edges, which would divide by zero.
    if ((p[i][1] > y) != (p[j][1] > y) && x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0])
      inside = !inside;
  }
  return inside ? -d : d;
}

std::vector<point> star(float cx, float cy, float outer, float inner, int n, float turn) {
  std::vector<point> out;
  for (int i = 0; i < 2 * n; ++i) {
    // The quarter turn back puts the first tip at the top, as y grows downwards; tips and notches
    // then alternate.
    const float a = turn + float(i) * 3.14159265f / float(n) - 1.5707963f;
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return out;
}

float gear(float x, float y, float cx, float cy, float r, int teeth) {
  const float dx = x - cx, dy = y - cy;
  const float d = std::hypot(dx, dy);
  const float a = std::atan2(dy, dx) * float(teeth) / (2 * 3.14159265f);
  // The tooth's flanks blend over about a pixel so they stay smooth.
  const float flank = (0.25f - std::abs(a - std::floor(a) - 0.5f)) * 2 * 3.14159265f * r / float(teeth);
  const float tooth = r * 0.22f * std::clamp(flank + 0.5f, 0.0f, 1.0f);
  const float outer = d - (r * 0.78f + tooth);
  const float hole = r * 0.36f - d;
  // Taking the larger distance keeps only what is inside the rim and outside the hole.
  return std::max(outer, hole);
}

}  // namespace menu_art
