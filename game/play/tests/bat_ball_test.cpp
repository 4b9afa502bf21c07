/*
 * Checks the bat and the ball by themselves, without a field or a frame loop. The tests set public
 * members, pass growing time stamps straight to update or update_visuals, and compare the result
 * with figures worked out by hand. Width changes, wobble, acceleration and loss are all measured
 * from an earlier stamp, so the order of these calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::seconds;

// The track runs from x -10 to 10, and the bat's position is a fraction of the way its centre can
// travel. With a half length of 2.15 the centre covers -7.85 to 7.85.
std::unique_ptr<bat> make_bat() {
  return std::make_unique<bat>(D3DXVECTOR3{-10.0f, 0.0f, 1.5f}, D3DXVECTOR3{10.0f, 0.0f, 1.5f}, bat_model{}, 0);
}

std::shared_ptr<ball> make_ball(vec2 pos) {
  return std::make_shared<ball>(pos, vec2{0.0f, -1.0f}, 10.0f, std::make_shared<ball_type>(), nullptr);
}

TEST(bat, bounce_angles_across_its_width) {
  auto b = make_bat();
  b->position = 0.5f;  // centre x = 0
  struct row {
    float x;
    float degrees_from_line;  // angle of the bounce to the bat line
    float fraction;
  };
  // The direction is (x, 2.11) brought to unit length, and the fraction is (x + 2.15) / 4.3, so
  // 1.075 gives 0.75. Beyond the end only the fraction is clamped; the angle goes on flattening.
  const row rows[] = {
      {0.0f, 90.0f, 0.5f},
      {2.15f, 44.46f, 1.0f},    // the right end: (2.15, 2.11) normalised
      {-2.15f, 135.54f, 0.0f},  // the left end mirrors it
      {1.075f, 63.00f, 0.75f},
      {5.0f, 22.88f, 1.0f},  // beyond the end the fraction stays at 1
  };
  for (const row& r : rows) {
    const bat_bounce c = b->contact(r.x);
    EXPECT_NEAR(std::atan2(c.direction.y, c.direction.x) * 180.0f / 3.14159265f, r.degrees_from_line, 0.01f) << r.x;
    EXPECT_NEAR(c.direction.x * c.direction.x + c.direction.y * c.direction.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.fraction, r.fraction) << r.x;
  }
}

TEST(bat, ends_reach_the_track_ends_at_every_width) {
  auto b = make_bat();
  for (int level = 0; level < 5; ++level) {
    b->width = bat_widths[level];
    // The width is set directly here, so half_length has to be set with it. A wider bat has less
    // travel: at 1.2 the half length is 2.58 and the centre stops at 7.42.
    b->half_length = b->width * 2.15f;
    b->position = 0.0f;
    EXPECT_FLOAT_EQ(b->box().centre.x - b->box().half_u, -10.0f) << level;
    b->position = 1.0f;
    EXPECT_FLOAT_EQ(b->box().centre.x + b->box().half_u, 10.0f) << level;
  }
}

TEST(bat, width_changes_take_a_third_of_a_second_and_clamp) {
  auto b = make_bat();
  b->update(seconds(1.0));
  EXPECT_EQ(b->level, 2);
  EXPECT_EQ(b->pending_level, -1);
  b->change_width_level(1);
  // 0.15 s is half of the change, so the width is midway between levels 2 and 3, at 1.0625.
  b->update(seconds(1.15));
  EXPECT_NEAR(b->width, (1.0f + 1.125f) / 2.0f, 1e-5f);
  b->change_width_level(1);  // within the change: 2 -> 3 -> 4
  b->update(seconds(1.5));
  EXPECT_EQ(b->level, 4);
  EXPECT_FLOAT_EQ(b->width, 1.2f);
  EXPECT_FLOAT_EQ(b->half_length, 1.2f * 2.15f);
  // Level 4 is the last of the five widths, so one more step up leaves it there.
  b->change_width_level(1);
  b->update(seconds(2.0));
  EXPECT_EQ(b->level, 4);
}

TEST(bat, magnet_holds_and_release_sends_balls_off) {
  auto b = make_bat();
  b->position = 0.5f;
  b->flags |= bat_magnet_bit;
  auto held = make_ball({1.0f, 1.5f});
  b->on_ball_contact(held, {1.0f, 1.5f}, {0.0f, 1.0f});
  EXPECT_FALSE(held->moving);
  ASSERT_EQ(b->held.size(), 1u);
  EXPECT_FLOAT_EQ(held->position.y, 1.5f + 0.4f + 0.1f + 0.01f);

  // The bat moves hard left: the ball stays inside the track.
  b->position = 0.0f;
  b->update(seconds(0.1));
  EXPECT_FLOAT_EQ(held->position.x, -10.0f + 2.15f + 1.0f);
  b->position = -0.5f;  // past the track (the screen clamps, the bat does not)
  // The bat's centre is now at -15.7, which would carry the ball to -14.7. It is kept its radius
  // of 0.4 inside the track instead, and the stored offset is rewritten to match.
  b->update(seconds(0.2));
  EXPECT_FLOAT_EQ(held->position.x, -10.0f + 0.4f);
  EXPECT_FLOAT_EQ(b->held[0].offset, held->position.x - b->centre().x);

  b->release_held_balls();
  EXPECT_TRUE(held->moving);
  EXPECT_TRUE(b->held.empty());
  EXPECT_GT(held->direction.y, 0.0f);

  // Without the magnet the ball is put on the bat face and bounces.
  b->flags = 0;
  auto bounced = make_ball({0.0f, 1.6f});
  // Only x is taken from the contact point. The height comes from the bat face, 2.011, and not
  // from the 1.7 passed in.
  b->on_ball_contact(bounced, {0.3f, 1.7f}, {0.0f, 1.0f});
  EXPECT_TRUE(bounced->moving);
  EXPECT_FLOAT_EQ(bounced->position.x, 0.3f);
  EXPECT_FLOAT_EQ(bounced->position.y, 1.5f + 0.1f + 0.4f + 0.011f);
}

TEST(bat, wobble_peaks_at_015_and_is_gone_at_03) {
  auto b = make_bat();
  b->position = 0.5f;
  b->hit_fraction = 1.0f;
  b->wobble_start = seconds(1.0);
  b->update(seconds(1.15));
  EXPECT_NEAR(b->bat_bone_adjust._43, 0.125f, 1e-5f);  // 0.25 x tri(0.5)
  // The matrix element holds the sine of the tilt, so asin gives the angle back: 8 degrees at the
  // peak for a hit at the very end.
  EXPECT_NEAR(std::asin(b->bat_bone_adjust._31) * 180.0f / 3.14159265f, 8.0f, 0.01f);
  b->update(seconds(1.3));
  EXPECT_FLOAT_EQ(b->bat_bone_adjust._43, 0.0f);
}

TEST(ball, accelerates_to_the_limit_unless_held) {
  auto b = make_ball({0, 0});
  b->start_effect(0);
  // The ball gains 0.015 per second, so one second would give 66.005; the limit cuts it to 66.
  b->speed = 65.99f;
  b->update_visuals(seconds(1.0));
  EXPECT_EQ(b->speed, 66.0f);

  auto held = make_ball({0, 0});
  held->start_effect(0);
  held->moving = false;
  held->update_visuals(seconds(10.0));
  EXPECT_EQ(held->speed, 10.0f);
  // A held ball does not roll either: w stays 1, the value for no rotation.
  EXPECT_EQ(held->orientation.w, 1.0f);

  auto moving = make_ball({0, 0});
  moving->start_effect(0);
  moving->update_visuals(seconds(2.0));
  // Two seconds at 0.015 add 0.03 to the starting speed of 10.
  EXPECT_NEAR(moving->speed, 10.03f, 1e-5f);
}

TEST(ball, crazy_wobble_and_loss) {
  auto b = make_ball({0, 0});
  b->direction = {0.0f, 1.0f};
  b->start_effect(0);
  b->crazy = true;
  b->crazy_reference = 0;
  b->update_visuals(seconds(0.5));
  // w = 3 sin(1.5 + cos 1) at e = 0.5, turned for 0.5 s.
  const float a = 3.0f * std::sin(1.5f + std::cos(1.0f)) * 0.5f;
  // The ball starts along (0, 1), so a turn by a gives (sin a, cos a).
  EXPECT_NEAR(b->direction.x, std::sin(a), 1e-5f);
  EXPECT_NEAR(b->direction.y, std::cos(a), 1e-5f);

  // Losing the ball ends the crazy motion at once. The lost state then lasts two seconds: still 1
  // after 1.9 s, and 2 at exactly 2 s.
  b->start_lost_effect(seconds(1.0));
  EXPECT_FALSE(b->crazy);
  EXPECT_EQ(b->lost_state, 1);
  b->update_visuals(seconds(2.9));
  EXPECT_EQ(b->lost_state, 1);
  b->update_visuals(seconds(3.0));
  EXPECT_EQ(b->lost_state, 2);
}

}  // namespace
}  // namespace krel::play
