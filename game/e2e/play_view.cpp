/*
 * Turns one window picture into the bat and the balls seen in it. A colour test feeds a flood fill
 * that gathers matching pixels into patches, and these are then sorted by shape, size and
 * surroundings, the bat being settled before any ball is looked for. Nothing is kept between
 * calls, so each picture is judged alone.
 */
#include "game/e2e/play_view.h"

#include <algorithm>

namespace krel::e2e {

using testing::blue;
using testing::green;
using testing::red;

bool ball_coloured(std::uint32_t c) {
  const int r = red(c), g = green(c), b = blue(c);
  // The lead over red keeps pale light out: 0xE0F0FF has blue 255 but red 224, a lead of only 31.
  return b >= 150 && b - r >= 50 && b - g >= 15 && g >= 90;
}

std::vector<blob> find_blobs(const testing::picture& p, int top, int bottom, bool (*take)(std::uint32_t),
                             int min_area) {
  std::vector<blob> out;
  top = std::max(top, 0);
  bottom = std::min(bottom, p.height);
  if (p.empty() || top >= bottom) return out;
  const int w = p.width;
  // Rows count from top here, so turning an index back into a picture row needs top added.
  std::vector<std::uint8_t> seen(std::size_t(w) * std::size_t(bottom - top), 0);
  std::vector<int> stack;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y - top) * std::size_t(w) + std::size_t(x);
      if (seen[i] || !take(p.at(x, y))) continue;
      blob b{x, y, x, y, 0};
      seen[i] = 1;
      stack.assign(1, int(i));
      while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        const int kx = k % w, ky = k / w + top;
        ++b.area;
        b.left = std::min(b.left, kx);
        b.right = std::max(b.right, kx);
        b.top = std::min(b.top, ky);
        b.bottom = std::max(b.bottom, ky);
        const int nx[4] = {kx - 1, kx + 1, kx, kx};
        const int ny[4] = {ky, ky, ky - 1, ky + 1};
        for (int n = 0; n < 4; ++n) {
          if (nx[n] < 0 || nx[n] >= w || ny[n] < top || ny[n] >= bottom) continue;
          const std::size_t j = std::size_t(ny[n] - top) * std::size_t(w) + std::size_t(nx[n]);
          if (seen[j] || !take(p.at(nx[n], ny[n]))) continue;
          // Marked when pushed, not when popped; otherwise a pixel reached from two neighbours
          // could be stacked twice and counted twice in area.
          seen[j] = 1;
          stack.push_back(int(j));
        }
      }
      if (b.area >= min_area) out.push_back(b);
    }
  }
  return out;
}

namespace {

// Share of the pixels in a frame a few pixels outside the patch that are
// darker surroundings (floor, bricks, walls in shade), not more of the
// same bright blue.
float dark_ring_share(const testing::picture& p, const blob& b) {
  const int m = std::max(3, b.width() / 3);
  int floor = 0, all = 0;
  auto look = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    ++all;
    const std::uint32_t c = p.at(x, y);
    if (!ball_coloured(c) && testing::brightness(c) < 420) ++floor;
  };
  for (int x = b.left - m; x <= b.right + m; ++x) {
    look(x, b.top - m);
    look(x, b.bottom + m);
  }
  // The two rows above already took the corners, so the columns stop one pixel short of them and
  // no pixel counts twice.
  for (int y = b.top - m + 1; y < b.bottom + m; ++y) {
    look(b.left - m, y);
    look(b.right + m, y);
  }
  return all ? float(floor) / float(all) : 0.0f;
}

}  // namespace

float ball_diameter_at(const testing::picture& p, float y) {
  // The size reaches zero 0.272 of the height above the window. In a picture 750 high, row 300
  // gives (300 + 204) * 0.0357, about 18 pixels, and row 560 about 27.
  return (y + 0.272f * float(p.height)) * 0.0357f;
}

play_view look_at_play(const testing::picture& p) {
  play_view view;
  if (p.empty()) return view;
  const int hud = p.height * 90 / 768;
  const int lower = p.height * 2 / 3;
  const std::vector<blob> blobs = find_blobs(p, hud, p.height, ball_coloured, 6);
  for (const blob& b : blobs) {
    // A ball resting on the bat joins its patch, so the bat is known by its
    // width, which no ball reaches.
    if (b.top < lower || b.width() * 10 < 18 * b.height() || b.width() < p.height * 60 / 750 || b.width() > p.width / 3)
      continue;
    if (!view.bat || b.width() > view.bat->width()) view.bat = b;
  }
  for (const blob& b : blobs) {
    // view.bat is a copy, so its patch is recognised by its corner.
    if (view.bat && b.left == view.bat->left && b.top == view.bat->top) continue;
    const float aspect = float(b.width()) / float(b.height());
    // A full disc covers about 0.79 of its box, so the limit of 0.45 leaves room for a ragged
    // outline.
    const float fill = float(b.area) / float(b.width() * b.height());
    if (aspect < 0.5f || aspect > 2.0f || fill < 0.45f) continue;
    // A ball's size on screen follows its depth; carriers and glints are
    // smaller, bricks' glass and lights larger.
    const float expected = ball_diameter_at(p, b.centre_y());
    const float size = float(std::max(b.width(), b.height()));
    if (size < 0.78f * expected || size > 1.3f * expected) continue;
    if (dark_ring_share(p, b) < 0.6f) continue;
    view.balls.push_back(b);
  }
  // Patches come out in scan order, topmost first; scripted_player aims at the front ball, so the
  // lowest must lead.
  std::sort(view.balls.begin(), view.balls.end(), [](const blob& a, const blob& b) { return a.bottom > b.bottom; });
  return view;
}

}  // namespace krel::e2e
