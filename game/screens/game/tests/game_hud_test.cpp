/*
 * Checks the HUD's geometry and texts as plain numbers, without drawing anything. lay_out_hud()
 * works in a 1024 x 768 layout and gets the text measure passed in, so a fixed character width
 * makes each expected rectangle computable by hand. scale_rect() then maps those rectangles to a
 * screen. The banner's path and the fade are functions of one number and are sampled at their
 * turning points.
 */
#include <gtest/gtest.h>

#include "engine/gfx/gui/layout.h"
#include "game/screens/game/game_hud.h"

namespace krel::game {
namespace {

// Eight layout units a character, as a fixed stand-in for the font.
int eight_per_char(const std::wstring& t) { return 8 * static_cast<int>(t.size()); }

bool same(const pixel_rect& a, const pixel_rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(game_hud, lives_show_as_hearts_up_to_three_then_one_heart_and_the_number) {
  struct row {
    int lives;
    int hearts;
    const wchar_t* number;
  };
  // The rows stand on both sides of each switch: none at 0 or below, hearts alone up to 3, heart
  // and number from 4, and the number capped at 99.
  for (const row& r : {row{-1, 0, L""}, row{0, 0, L""}, row{1, 1, L""}, row{3, 3, L""}, row{4, 1, L"4"},
                       row{150, 1, L"99"}}) {
    const hud_layout h = lay_out_hud(5, r.lives, 0, eight_per_char, 40);
    // Stops the test on a wrong count, since the loop below indexes the hearts.
    ASSERT_EQ(static_cast<int>(h.hearts.size()), r.hearts) << r.lives;
    EXPECT_EQ(h.lives_text, r.number) << r.lives;
    for (int i = 0; i < r.hearts; ++i) EXPECT_TRUE(same(h.hearts[i], {32 + 50 * i, 12, 64, 64})) << r.lives;
  }
}

TEST(game_hud, level_and_score_are_clamped_and_the_score_sits_twenty_units_from_the_right) {
  EXPECT_EQ(lay_out_hud(0, 3, 0, eight_per_char, 40).level_text, L"1");
  EXPECT_EQ(lay_out_hud(120, 3, 0, eight_per_char, 40).level_text, L"99");
  const hud_layout h = lay_out_hud(7, 3, 123456789, eight_per_char, 40);
  EXPECT_EQ(h.level_text, L"7");
  EXPECT_EQ(h.score_text, L"99999999");
  // Eight digits of 8 units are 64 wide, so the left edge is 1024 - 64 - 20 = 940.
  EXPECT_TRUE(same(h.score_rect, {1024 - 64 - 20, 12, 64, 40}));
  EXPECT_EQ(lay_out_hud(7, 3, -5, eight_per_char, 40).score_text, L"0");
}

TEST(game_hud, the_layout_scales_per_axis_to_the_screen) {
  const hud_layout h = lay_out_hud(7, 2, 1500, eight_per_char, 40);
  const layout_scale same_size{1024, 768, 1024, 768};
  EXPECT_TRUE(same(scale_rect(same_size, h.hearts[1]), {82, 12, 64, 64}));
  EXPECT_TRUE(same(scale_rect(same_size, h.score_rect), {972, 12, 32, 40}));
  const layout_scale wide{1024, 768, 1600, 900};
  // The axes scale by 1.5625 and 1.171875: x 82 becomes 128.125, cut to 128, and the 64-unit
  // square becomes 100 by 75.
  EXPECT_TRUE(same(scale_rect(wide, h.hearts[1]), {128, 14, 100, 75}));
  EXPECT_TRUE(same(scale_rect(wide, h.level_icon), {700, 14, 100, 63}));
  // The score's right edge stays 20 layout units from the screen's.
  const pixel_rect s = scale_rect(wide, h.score_rect);
  // 972 * 1.5625 is 1518.75, cut to 1518.
  EXPECT_EQ(s.x, 1518);
  EXPECT_EQ(s.width, 50);
}

TEST(game_hud, the_banner_enters_from_the_right_stands_and_leaves_to_the_left) {
  EXPECT_EQ(banner_centre_x(0.0), 1324);
  // Halfway through the half-second entry: (1324 + 512) / 2 = 918.
  EXPECT_EQ(banner_centre_x(0.25), 918);
  EXPECT_EQ(banner_centre_x(0.5), 512);
  EXPECT_EQ(banner_centre_x(2.4), 512);
  EXPECT_EQ(banner_centre_x(3.0), -300);
}

TEST(game_hud, the_fade_layer_is_opaque_at_zero_and_gone_at_one) {
  EXPECT_EQ(fade_alpha(0.0f), 255);
  EXPECT_EQ(fade_alpha(0.5f), 128);
  EXPECT_EQ(fade_alpha(1.0f), 0);
  // Progress past one must not turn into a negative alpha.
  EXPECT_EQ(fade_alpha(1.5f), 0);
}

}  // namespace
}  // namespace krel::game
