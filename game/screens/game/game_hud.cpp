/*
 * Computes HUD, banner and fade values from plain numbers, clamping the level, lives and score
 * that are shown.
 */
#include "game/screens/game/game_hud.h"

#include <algorithm>
#include <cmath>

namespace krel::game {

hud_layout lay_out_hud(int level, int lives, int score, const std::function<int(const std::wstring&)>& text_width,
                       int font_height) {
  hud_layout h;
  // Level 0 is the first before the profile has advanced.
  h.level_text = std::to_wstring(std::clamp(level, 1, 99)).substr(0, 8);
  // Three lives put hearts at x 32, 82 and 132; four show one heart and the number.
  if (lives > 3) {
    h.hearts.push_back({32, 12, 64, 64});
    h.lives_text = std::to_wstring(std::min(lives, 99));
  } else {
    for (int i = 0; i < lives; ++i) h.hearts.push_back({32 + 50 * i, 12, 64, 64});
  }
  h.score_text = std::to_wstring(std::clamp(score, 0, 99999999)).substr(0, 10);
  const int w = text_width(h.score_text);
  // Right aligned, 20 from the edge: a width of 100 starts at 904.
  h.score_rect = {1024 - w - 20, 12, w, font_height};
  return h;
}

// Enters from 1324 at 0 s, rests at 512 from 0.5 to 2.5 s and reaches -300 at 3 s.
int banner_centre_x(double w) {
  if (w < 0.5) return static_cast<int>(1324.0 - (1324.0 - 512.0) * 2.0 * w);
  if (w < 2.5) return 512;
  return static_cast<int>(512.0 - (512.0 + 300.0) * 2.0 * (w - 2.5));
}

int fade_alpha(float v) {
  return std::clamp(static_cast<int>(std::lround((1.0f - v) * 255.0f)), 0, 255);
}

}  // namespace krel::game
