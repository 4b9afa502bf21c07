/*
 * Sends balls through whole frames and checks where they end up after meeting the bat, bricks,
 * walls and the guard band. A frame's time is spent in passes: a ball moves to its next contact,
 * is bounced, held or let through there, and uses what time is left in a further pass. Expected
 * positions are therefore the way to the contact plus the way after it. The tests place balls and
 * bricks by hand and read the field, the ball and often the sound slots after the step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::slot_name;

class ball_passes : public testing::play_fixture {
 protected:
  // A brick far away keeps the level from being cleared.
  void make_field() override {
    // The base version comes first because the brick needs a field to go into. Tests that loop
    // over rows call make_field again, so the extra brick is there for each row.
    play_fixture::make_field();
    field->bricks.push_back(make_brick(8, 28));
  }
  // The caller keeps a pointer of its own and can still read is_hit once the field has taken the
  // brick off its list.
  std::shared_ptr<brick> brick_at(float x, float z) {
    auto b = make_brick(x, z);
    field->bricks.push_back(b);
    return b;
  }
};

TEST_F(ball_passes, off_the_bat) {
  add_bat(0.5f);
  // Contact comes with the ball's centre at 2.0, one unit down, which takes 0.1 s of the 0.2 s at
  // speed 10.
  auto b = add_ball({1.075f, 3.0f}, {0, -1}, 10);
  step(0.2);
  // The expected direction is asked of the bat itself, so this test depends on the passes and not
  // on the bounce angles.
  const bat_bounce want = field->player_bat->contact(1.075f);
  EXPECT_FLOAT_EQ(b->direction.x, want.direction.x);
  EXPECT_FLOAT_EQ(b->direction.y, want.direction.y);
  // Put on the face at the contact, then the second pass moves on for 0.1 s.
  EXPECT_NEAR(b->position.y, 2.011f + 0.1f * 10.0f * want.direction.y, 1e-3f);
  EXPECT_EQ(slot_name(slots, 4), L"sound/ball_bounce_bat");
}

TEST_F(ball_passes, the_magnet_holds_and_drops_the_rest_of_the_frame) {
  add_bat(0.5f);
  field->player_bat->flags |= bat_magnet_bit;
  auto b = add_ball({1.075f, 3.0f}, {0, -1}, 10);
  step(0.2);
  EXPECT_FALSE(b->moving);
  EXPECT_EQ(field->player_bat->held.size(), 1u);
  // The 0.1 s left after the contact must not move a held ball, so it rests at the hold height of
  // 2.01.
  EXPECT_FLOAT_EQ(b->position.y, 1.5f + 0.4f + 0.1f + 0.01f);
  EXPECT_EQ(slot_name(slots, 4), L"sound/ball_attach");
}

TEST_F(ball_passes, a_brick_mid_frame_is_hit_and_the_rest_spent_going_back) {
  auto target = brick_at(0, 20);
  auto b = add_ball({0, 15}, {0, 1}, 10);
  // The ball meets the brick with its centre at 19.1, after 4.1 units or 0.41 s. The other 0.39 s
  // carry it back 3.9 units to 15.2.
  step(0.8);
  EXPECT_TRUE(target->is_hit);
  EXPECT_EQ(field->bricks_destroyed, 1);
  EXPECT_EQ(field->bricks_destroyed_by_balls, 1);
  EXPECT_EQ(b->direction.y, -1.0f);
  EXPECT_NEAR(b->position.y, 19.1f - 3.9f, 1e-3f);
}

TEST_F(ball_passes, walls_bounce_and_a_flat_ball_is_turned_first) {
  struct row {
    const char* what;
    vec2 dir;
    vec2 after;
  };
  // A flat ball is given a slope of 0.3 before it bounces. (1, -0.3) has the length sqrt(1 +
  // 0.09), and dividing by it keeps the direction at unit length.
  const float f = std::sqrt(1.09f);
  const row rows[] = {
      {"steep", {0.6f, 0.8f}, {-0.6f, 0.8f}},
      {"flat", {1.0f, 0.0f}, {-1.0f / f, -0.3f / f}},
  };
  for (const row& r : rows) {
    make_field();
    auto b = add_ball({8.0f, 15.0f}, r.dir, 10);
    step(0.5);
    EXPECT_NEAR(b->direction.x, r.after.x, 1e-5f) << r.what;
    EXPECT_NEAR(b->direction.y, r.after.y, 1e-5f) << r.what;
    EXPECT_LT(b->position.x, 9.6f) << r.what;
    EXPECT_EQ(slot_name(slots, 2), L"sound/ball_bounce_border") << r.what;
  }
}

TEST_F(ball_passes, the_guard_band_takes_one_hit_and_still_bounces_after) {
  add_bat(0.0f);  // the bat far left, the band under the rest of the track
  field->add_guard_band(1);
  auto first = add_ball({0.0f, 3.0f}, {0, -1}, 10);
  auto second = add_ball({5.0f, 3.0f}, {0, -1}, 10);
  step(0.3);
  EXPECT_EQ(field->guard_band_count, 0);
  EXPECT_EQ(first->direction.y, 1.0f);
  EXPECT_EQ(second->direction.y, 1.0f);  // the band stands until the frame ends
  EXPECT_EQ(field->balls.size(), 2u);
  // Both balls are on their way up now, so this step shows that the spent band is not counted down
  // a second time.
  step(0.3);
  EXPECT_EQ(field->guard_band_count, 0);
}

TEST_F(ball_passes, acid_passes_through_three_bricks_keeping_its_direction) {
  auto a = brick_at(0, 20);
  auto b = brick_at(0, 22);
  auto c = brick_at(0, 24);
  auto acid = add_ball({0, 15}, {0, 1}, 20);
  acid->acid = true;
  step(0.6);
  EXPECT_TRUE(a->is_hit && b->is_hit && c->is_hit);
  EXPECT_EQ(acid->direction.y, 1.0f);
  // 0.6 s at speed 20 are 12 units, from 15 to 27, so the three hits cost the ball no distance.
  EXPECT_NEAR(acid->position.y, 27.0f, 1e-3f);
}

TEST_F(ball_passes, an_explosive_ball_blasts_its_neighbours) {
  auto hit = brick_at(0, 20);
  auto left = brick_at(-2.1f, 20);
  auto right = brick_at(2.1f, 20);
  auto far = brick_at(6.0f, 20);
  auto b = add_ball({0, 15}, {0, 1}, 10);
  b->explosive = true;
  step(0.8);
  EXPECT_TRUE(hit->is_hit && left->is_hit && right->is_hit);
  EXPECT_FALSE(far->is_hit);
  // Bricks caught in the blast count as destroyed but not as destroyed by balls, hence 3 here and
  // 1 below.
  EXPECT_EQ(field->bricks_destroyed, 3);
  EXPECT_EQ(field->bricks_destroyed_by_balls, 1);
}

TEST_F(ball_passes, lost_below_the_bat_only_when_moving_away_from_the_field) {
  add_bat(0.0f);
  // The rising ball starts lower than the falling one, so height alone cannot explain which of
  // them is lost.
  auto rising = add_ball({5.0f, 1.0f}, {0, 1}, 10);
  auto falling = add_ball({5.0f, 1.2f}, {0, -1}, 10);
  step(0.01);
  EXPECT_EQ(field->balls.size(), 1u);
  EXPECT_EQ(field->balls.front(), rising);
  EXPECT_EQ(field->lost_balls.front(), falling);
  EXPECT_EQ(falling->lost_state, 1);
  EXPECT_EQ(slot_name(slots, 3), L"sound/ball_gone");

  // Turning the survivor round loses the last ball, which has a different sound from losing one
  // while another is in play.
  rising->direction = {0, -1};
  step(0.01);
  EXPECT_TRUE(field->balls.empty());
  EXPECT_EQ(slot_name(slots, 3), L"sound/ball_lost");
  // 201 steps make 2.01 s, just past the two seconds a lost ball takes to reach its final state.
  for (int i = 0; i < 201; ++i) step(0.01);
  EXPECT_TRUE(field->lost_balls.empty());
}

TEST_F(ball_passes, broken_motion_never_sweeps_and_a_ball_out_of_the_field_is_lost) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct row {
    const char* what;
    vec2 pos;
    vec2 dir;
    float speed;
    bool lost;
  };
  // A ball without motion stays where it is, while NaN or infinity in speed or direction gets it
  // removed. In the last row the motion is sound: one unit from 99.5 to 100.5 takes the ball out
  // of the field.
  const row rows[] = {
      {"standing still", {0, 10}, {0, 1}, 0.0f, false},
      {"zero direction", {0, 10}, {0, 0}, 10.0f, false},
      {"speed not a number", {0, 10}, {0, 1}, nan, true},
      {"infinite speed", {0, 10}, {0, 1}, inf, true},
      {"direction not a number", {0, 10}, {nan, nan}, 10.0f, true},
      {"through a gap", {0, 99.5f}, {0, 1}, 10.0f, true},
  };
  for (const row& r : rows) {
    make_field();
    field->walls.pop_back();  // open the far side
    auto b = add_ball(r.pos, r.dir, r.speed);
    step(0.1);
    EXPECT_EQ(field->balls.empty(), r.lost) << r.what;
    if (!r.lost) {
      // Compared exactly, because a ball that does not move must not be nudged at all.
      EXPECT_EQ(b->position.x, r.pos.x) << r.what;
      EXPECT_EQ(b->position.y, r.pos.y) << r.what;
    }
  }
}

TEST_F(ball_passes, a_squeezed_ball_uses_four_passes_and_keeps_the_time_left) {
  // The inner faces stand at -0.45 and 0.45, which leaves a ball of radius 0.4 only 0.05 of play
  // to each side. At speed 60 it crosses that in under a millisecond, so the passes run out with
  // nearly the whole second unspent.
  field->walls.push_back(oriented_box::axis_aligned({-1.0f, 10.0f}, 0.55f, 5.0f));
  field->walls.push_back(oriented_box::axis_aligned({1.0f, 10.0f}, 0.55f, 5.0f));
  auto b = add_ball({0, 10}, {1, 0}, 60);
  step(1.0);
  EXPECT_LT(std::fabs(b->position.x), 0.06f);
  EXPECT_LT(std::fabs(b->position.y - 10.0f), 1.0f);  // a free second would be 60 units
  EXPECT_EQ(field->balls.size(), 1u);
}

}  // namespace
}  // namespace krel::play
