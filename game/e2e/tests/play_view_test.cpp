// The player's eyes over pictures drawn here: a floor, the bat, balls,
// a carrier and a glass brick, each in the colours the game shows them in.
#include "game/e2e/play_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/e2e/game_pages.h"

namespace {

using krel::e2e::look_at_play;
using krel::testing::picture;

constexpr std::uint32_t floor_rgb = 0x1A223C;
constexpr std::uint32_t chrome_rgb = 0x6A94E0;  // the ball's blue
// Green is 94 here and ball_coloured asks for at least 90, so a slightly darker shade would make
// the bat vanish from these tests.
constexpr std::uint32_t bat_rgb = 0x445EA7;
// This passes ball_coloured too, so the glass shapes below have to be turned away by their form or
// size, not their colour.
constexpr std::uint32_t glass_rgb = 0x7FB8F0;

picture field(int w = 1000, int h = 750) {
  picture p;
  p.width = w;
  p.height = h;
  p.rgb.assign(std::size_t(w) * std::size_t(h), floor_rgb);
  return p;
}

// Neither this nor box clips to the picture: a shape that reaches past an edge would write to
// wrong pixels or outside rgb.
void disc(picture& p, float cx, float cy, float r, std::uint32_t c) {
  for (int y = int(cy - r); y <= int(cy + r); ++y)
    for (int x = int(cx - r); x <= int(cx + r); ++x)
      if (std::hypot(float(x) - cx, float(y) - cy) <= r) p.rgb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = c;
}

void box(picture& p, int left, int top, int w, int h, std::uint32_t c) {
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) p.rgb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = c;
}

// A ball as big as the game shows one at its row.
void ball(picture& p, float cx, float cy) {
  // The size comes from the function under test, so these tests follow a change to its constants
  // instead of catching it.
  disc(p, cx, cy, 0.5f * krel::e2e::ball_diameter_at(p, cy), chrome_rgb);
}

// The upper ball is found first by the scan, so the expected order holds only through the sort.
// The bat spans columns 430 to 564, hence the centre 497.
TEST(play_view, finds_the_bat_and_the_balls_nearest_first) {
  picture p = field();
  box(p, 430, 695, 135, 27, bat_rgb);
  ball(p, 600, 300);
  ball(p, 480, 560);
  const auto view = look_at_play(p);
  ASSERT_TRUE(view.bat);
  EXPECT_NEAR(view.bat->centre_x(), 497, 1);
  ASSERT_EQ(view.balls.size(), 2u);
  EXPECT_NEAR(view.balls[0].centre_x(), 480, 1);
  EXPECT_NEAR(view.balls[0].centre_y(), 560, 1);
  EXPECT_NEAR(view.balls[1].centre_y(), 300, 1);
}

// The joined patch spans rows 665 to 721, 57 high and 135 wide. That still passes the bat's shape
// test, as 1350 is not below 18 * 57 = 1026.
TEST(play_view, a_ball_resting_on_the_bat_leaves_the_bat_its_place) {
  picture p = field();
  box(p, 430, 695, 135, 27, bat_rgb);
  ball(p, 497, 680);  // touching the bat: one patch
  const auto view = look_at_play(p);
  ASSERT_TRUE(view.bat);
  EXPECT_NEAR(view.bat->centre_x(), 497, 2);
  EXPECT_TRUE(view.balls.empty());
}

// Each case falls to a different rule. At row 330 a ball is about 19 pixels across, so the
// 13-pixel carrier is under the lower limit of about 14.9 and the 61-pixel light over the upper
// one; the brick is over four times as wide as high; the patch in the light has no dark ring; the
// HUD ball lies above the first row scanned.
TEST(play_view, what_is_not_a_ball_is_not_taken_for_one) {
  struct case_ {
    const char* what;
    void (*draw)(picture&);
  };
  const case_ cases[] = {
      {"a carrier, smaller than a ball at its row", [](picture& p) { disc(p, 500, 330, 6, chrome_rgb); }},
      {"a glass brick, wide", [](picture& p) { box(p, 400, 200, 60, 14, glass_rgb); }},
      {"a light bigger than a ball", [](picture& p) { disc(p, 500, 330, 30, glass_rgb); }},
      {"a ball-sized patch within a bright light", [](picture& p) {
         box(p, 440, 280, 120, 100, 0xE0F0FF);
         ball(p, 500, 330);
       }},
      {"a ball in the HUD band", [](picture& p) { ball(p, 500, 40); }},
  };
  for (const case_& c : cases) {
    picture p = field();
    c.draw(p);
    EXPECT_TRUE(look_at_play(p).balls.empty()) << c.what;
  }
}

// The ball lies in the bat's part of the window but is only 33 pixels wide, short of the 60 a bat
// needs at this height.
TEST(play_view, the_bat_is_not_found_in_a_picture_without_one) {
  picture p = field();
  ball(p, 500, 700);
  EXPECT_FALSE(look_at_play(p).bat);
  EXPECT_FALSE(look_at_play(picture{}).bat);
}

// The steps draw on one picture, so their order matters: panel, then separator, then a ball inside
// the panel that undoes the popup.
TEST(game_pages, the_popup_and_the_statistics_separator_are_told_apart) {
  picture p = field(1024, 768);
  EXPECT_FALSE(krel::e2e::shows_popup(p)) << "the floor is no panel";
  box(p, 202, 198, 574, 372, 0x261F4C);
  EXPECT_TRUE(krel::e2e::shows_popup(p));
  EXPECT_FALSE(krel::e2e::shows_statistics(p));
  box(p, 262, 292, 478, 3, 0xFFFFFF);
  EXPECT_TRUE(krel::e2e::shows_statistics(p));
  ball(p, 740, 450);  // the field showing through is no panel
  EXPECT_FALSE(krel::e2e::shows_popup(p));
}

// The bottom edge is never drawn: three golden edges are enough, two are not.
TEST(game_pages, the_achievement_page_is_known_by_its_golden_frame) {
  picture p = field(1024, 768);
  box(p, 202, 198, 574, 372, 0x261F4C);
  EXPECT_FALSE(krel::e2e::shows_achievement_page(p));
  constexpr std::uint32_t gold = 0xC8A860;
  box(p, 10, 12, 1004, 6, gold);   // top
  box(p, 10, 12, 6, 744, gold);    // left
  EXPECT_FALSE(krel::e2e::shows_achievement_page(p)) << "two edges are no frame";
  box(p, 1008, 12, 6, 744, gold);  // right
  EXPECT_TRUE(krel::e2e::shows_achievement_page(p));
}

TEST(game_pages, hearts_are_counted_up_to_three) {
  picture p = field(1024, 768);
  EXPECT_EQ(krel::e2e::hearts_shown(p), 0);
  for (int i = 0; i < 3; ++i) {
    // Centres 50 apart with radius 24 leave one floor column between neighbours, such as column 89
    // between the first two.
    disc(p, 64.0f + 50.0f * float(i), 44, 24, 0xC22B4C);
    EXPECT_EQ(krel::e2e::hearts_shown(p), i + 1);
  }
}

}  // namespace
