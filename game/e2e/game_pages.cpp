#include "game/e2e/game_pages.h"

#include <cstdlib>

namespace krel::e2e {

using testing::blue;
using testing::brightness;
using testing::green;
using testing::red;

namespace {

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  return std::abs(red(a) - red(b)) + std::abs(green(a) - green(b)) + std::abs(blue(a) - blue(b)) <= tolerance;
}

// Deep violet: more red than green, unlike the blue-grey floor.
bool panel_coloured(std::uint32_t c) { return red(c) > green(c) && blue(c) >= red(c) + 15 && brightness(c) < 330; }

}  // namespace

bool shows_start_pictures(const testing::picture& p) {
  return !p.empty() && p.layout_at(20, 20) == 0x080718 && p.layout_at(1000, 740) == 0x080718;
}

bool shows_welcome_popup(const testing::picture& p) {
  if (p.empty()) return false;
  const std::uint32_t left = p.layout_at(230, 300), right = p.layout_at(760, 300);
  return panel_coloured(left) && panel_coloured(right) && near(left, right, 24) &&
         brightness(p.layout_at(500, 380)) < 90 && brightness(p.layout_at(700, 400)) < 90;
}

bool shows_popup(const testing::picture& p) {
  if (p.empty()) return false;
  // The panel is a smooth vertical gradient: the same colour across each
  // row. Its margins and the strip under the buttons hold no text on
  // either page, and the field, the bricks or the ball never cover them.
  for (const int y : {325, 460}) {
    const std::uint32_t left = p.layout_at(236, y), right = p.layout_at(744, y);
    if (!panel_coloured(left) || !panel_coloured(right) || !near(left, right, 24)) return false;
  }
  // Near its lower edge the panel turns a darker blue.
  const std::uint32_t left = p.layout_at(300, 552), middle = p.layout_at(500, 552), right = p.layout_at(690, 552);
  if (brightness(middle) > 200 || !near(left, middle, 24) || !near(right, middle, 24)) return false;
  return true;
}

bool shows_statistics(const testing::picture& p) {
  if (!shows_popup(p)) return false;
  // The separator: white from x 262 to 740 at y 292..294 in the layout.
  int white = 0;
  for (int x = 280; x <= 720; x += 40) {
    bool seen = false;
    for (int y = 290; y <= 297; ++y) seen = seen || brightness(p.layout_at(x, y)) > 600;
    if (seen) ++white;
  }
  return white >= 10;
}

bool shows_achievement_page(const testing::picture& p) {
  if (p.empty()) return false;
  auto gold = [](std::uint32_t c) { return red(c) > 150 && green(c) > 110 && blue(c) < 120 && red(c) > blue(c) + 50; };
  auto any = [&](int x0, int y0, int dx, int dy) {
    for (int i = 0; i < 9; ++i)
      if (gold(p.layout_at(x0 + i * dx, y0 + i * dy))) return true;
    return false;
  };
  // Top edge in the middle, left and right edges half way down.
  return any(500, 13, 0, 1) && any(8, 380, 1, 0) && any(1008, 380, 1, 0);
}

int hearts_shown(const testing::picture& p) {
  if (p.empty()) return 0;
  int hearts = 0;
  for (const int x : {64, 114, 164}) {
    const std::uint32_t c = p.layout_at(x, 50);
    if (red(c) > 150 && green(c) < 90 && blue(c) < 120) ++hearts;
  }
  return hearts;
}

std::vector<bool> hud_level_digits(const testing::picture& p) {
  std::vector<bool> mask;
  if (p.empty()) return mask;
  for (int y = 12; y < 70; y += 2)
    for (int x = 522; x < 640; x += 2) mask.push_back(brightness(p.layout_at(x, y)) > 600);
  return mask;
}

}  // namespace krel::e2e
