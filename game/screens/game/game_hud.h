#pragma once
// Where the game screen's HUD, banner and fade put things, in the 1024 x 768
// layout, apart from drawing so that the layout can be checked without a
// device.
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/quads/rects.h"

namespace krel::game {

struct hud_layout {
  pixel_rect level_icon{448, 12, 64, 54};
  pixel_rect level_rect{528, 12, 200, 80};
  std::wstring level_text;
  std::vector<pixel_rect> hearts;
  // Empty when the hearts alone show the lives.
  std::wstring lives_text;
  pixel_rect lives_rect{90, 12, 200, 80};
  pixel_rect score_rect{};
  std::wstring score_text;
};

// text_width: a text's width at the font's resolution.
hud_layout lay_out_hud(int level, int lives, int score, const std::function<int(const std::wstring&)>& text_width,
                       int font_height);

// The banner's centre x after w seconds: in from the right, still, out to
// the left.
int banner_centre_x(double w);
inline constexpr int banner_centre_y = 271;
inline constexpr double banner_seconds = 3.0;

// The black layer's alpha over a fader at value v (1 shows the scene).
int fade_alpha(float v);

}  // namespace krel::game
