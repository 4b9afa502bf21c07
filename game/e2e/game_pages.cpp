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

// Pixels near white in a rectangle of the layout, sampling every second
// pixel each way.
int white_in(const testing::picture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top * p.height / 768; y < bottom * p.height / 768; y += 2)
    for (int x = left * p.width / 1024; x < right * p.width / 1024; x += 2) {
      const std::uint32_t c = p.at(x, y);
      n += red(c) > 204 && green(c) > 204 && blue(c) > 204;
    }
  return n;
}

}  // namespace

bool shows_main_page(const testing::picture& p) {
  // The label is as bright only once the page has faded in; the welcome
  // popup's OK below it lights a third as many.
  return !p.empty() && white_in(p, 470, 468, 550, 492) > 75;
}

bool shows_continue_popup(const testing::picture& p) {
  // The main page's lit START ring reaches into the question's place, the
  // help book's text half as far.
  return !p.empty() && white_in(p, 380, 380, 650, 420) > 90 && white_in(p, 470, 468, 550, 492) < 40;
}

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
