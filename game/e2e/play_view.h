#pragma once
// What a player sees of play in the window's pixels: the bat along the
// bottom of the field and the balls above it. Nothing here knows the game's
// state; it only looks at colours and shapes.
#include <optional>
#include <vector>

#include "game/testing/picture.h"

namespace krel::e2e {

// A connected patch of pixels of one kind, in window pixels.
struct blob {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
  int area = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  float centre_x() const { return 0.5f * float(left + right); }
  float centre_y() const { return 0.5f * float(top + bottom); }
};

// The chrome blue of the ball and the bat's glow.
bool ball_coloured(std::uint32_t rgb);

// Four-connected patches of pixels for which take is true, within the rows
// [top, bottom); patches smaller than min_area are dropped.
std::vector<blob> find_blobs(const testing::picture& p, int top, int bottom, bool (*take)(std::uint32_t),
                             int min_area);

// The ball's diameter in pixels where its centre shows at row y: the game
// camera looks down the field, so the size falls off towards a horizon
// above the window.
float ball_diameter_at(const testing::picture& p, float y);

struct play_view {
  std::optional<blob> bat;
  std::vector<blob> balls;  // nearest the bat first
};

// The bat is the widest ball-coloured patch in the lower third of the
// window (its ends glow white-blue); a ball is a round patch of that colour
// above it, of the size a ball has at its depth, ringed by darker
// surroundings. The HUD band at the top is not looked at.
play_view look_at_play(const testing::picture& p);

}  // namespace krel::e2e
