// Seeded headless play: a level built in code, thousands of fixed steps with
// a scripted bat, invariants checked after every step, and two runs that
// must agree to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/random.h"
#include "game/play/bonus/bonus_carrier.h"
#include "play_fixture.h"
#include "port/crt.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::make_class;

struct run_result {
  int bricks_destroyed = 0;
  int score = 0;
  int caught = 0;
  int last_brick_frame = -1;
  int balls_served = 0;
  std::vector<int> drops;
  std::vector<float> trace;  // every ball's position every 100 steps
};

class play_harness : public testing::play_fixture {
 protected:
  static constexpr int k_steps = 30000;
  static constexpr double k_dt = 1.0 / 60.0;

  void build_level() {
    auto plain = make_class(1, 5);
    auto tough = make_class(3, 24);
    auto big = make_class(1, 40);
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 8; ++col) {
        const float x = -7.7f + 2.2f * col;
        const float z = 16.0f + 1.2f * row;
        field->bricks.push_back(make_brick(x, z, row == 5 ? big : (row + col) % 3 == 0 ? tough : plain));
      }
    // A few stacked bricks that fall when their base goes.
    for (int col = 1; col < 8; col += 2) field->bricks.push_back(make_brick(-7.7f + 2.2f * col, 16.0f));
    field->stack_bricks();
    total_ = static_cast<int>(field->bricks.size());
    add_bat(0.5f);
    field->start(0);
  }

  void serve() {
    const bat& b = *field->player_bat;
    const float a = random_float(0.7853982f) - 0.3926991f;
    add_ball({b.centre().x + 0.5f, b.centre().z + 0.6f}, {std::sin(a), std::cos(a)}, 10.0f);
    served_ += 1;
  }

  // The bat follows the lowest ball, off its centre by a slowly turning
  // amount so the bounces vary.
  void steer(int frame) {
    bat& b = *field->player_bat;
    const ball* lowest = nullptr;
    for (const auto& p : field->balls)
      if (lowest == nullptr || p->position.y < lowest->position.y) lowest = p.get();
    if (lowest == nullptr) return;
    const float offset = 2.6f * std::sin(frame * 0.013f);
    const float span = (b.right_end.x - b.half_length) - (b.left_end.x + b.half_length);
    const float want = (lowest->position.x + offset - (b.left_end.x + b.half_length)) / span;
    b.position = std::fmin(1.0f, std::fmax(0.0f, want));
  }

  void check_invariants(int frame) {
    for (const auto& b : field->balls) {
      ASSERT_TRUE(std::isfinite(b->position.x) && std::isfinite(b->position.y)) << frame;
      ASSERT_TRUE(std::isfinite(b->speed) && std::isfinite(b->direction.x) && std::isfinite(b->direction.y)) << frame;
      // Inside the walls (x within +-10, z up to 30) or below the bat line
      // on the way out.
      ASSERT_LE(std::fabs(b->position.x), 10.0f) << frame;
      ASSERT_LE(b->position.y, 30.0f) << frame;
      ASSERT_GE(b->position.y, -2.0f) << frame;
      ASSERT_EQ(b->lost_state, 0) << frame;
    }
    ASSERT_EQ(static_cast<int>(field->bricks.size()) + field->bricks_destroyed, total_) << frame;
    ASSERT_LE(field->finished_bricks.size(), static_cast<std::size_t>(field->bricks_destroyed)) << frame;
    ASSERT_GE(record.score, 0) << frame;
    ASSERT_LE(field->balls.size(), max_balls) << frame;
    ASSERT_LE(field->projectiles.size(), max_projectiles) << frame;
    for (const auto& p : field->projectiles) ASSERT_LE(p->position.y, 31.0f) << frame;
    ASSERT_LE(field->bricks.size(), max_bricks) << frame;
    for (const auto& c : field->carriers) {
      ASSERT_TRUE(std::isfinite(c->position.x) && std::isfinite(c->position.y)) << frame;
      ASSERT_TRUE(std::isfinite(c->velocity.x) && std::isfinite(c->velocity.y)) << frame;
    }
    ASSERT_LE(field->blobs_caught, field->blobs_dropped) << frame;
    ASSERT_LE(field->others_caught, field->others_dropped) << frame;
    for (const auto& b : field->bricks) {
      ASSERT_GE(b->base_height(), 0.0f) << frame;
      ASSERT_FALSE(b->is_hit) << frame;
    }
  }

  run_result run(unsigned seed) {
    record = game_record{};
    make_field();
    port::srand(seed);
    clock = 0.0;
    served_ = 0;
    build_level();
    run_result out;
    for (int frame = 0; frame < k_steps; ++frame) {
      if (field->balls.empty() && !field->bricks.empty()) serve();
      // Every fourth ball is explosive, so the level clears in the run.
      if (served_ % 4 == 0)
        for (const auto& b : field->balls) b->explosive = true;
      steer(frame);
      // A shot from the bat every two seconds.
      if (frame % 120 == 60) {
        const bat& b = *field->player_bat;
        auto shot = std::make_shared<projectile>(field->projectile_types[0], vec2{b.centre().x, b.centre().z}, nullptr);
        shot->start(field->now);
        field->add_projectile(shot);
      }
      step(k_dt);
      check_invariants(frame);
      if (::testing::Test::HasFatalFailure()) return out;
      if (frame % 100 == 0)
        for (const auto& b : field->balls) {
          out.trace.push_back(b->position.x);
          out.trace.push_back(b->position.y);
        }
      if (field->bricks.empty() && out.last_brick_frame < 0) out.last_brick_frame = frame;
    }
    out.bricks_destroyed = field->bricks_destroyed;
    out.score = record.score;
    out.balls_served = served_;
    out.drops = field->drops;
    out.caught = field->blobs_caught + field->others_caught;
    return out;
  }

  int total_ = 0;
  int served_ = 0;
};

TEST_F(play_harness, a_seeded_run_keeps_its_invariants_and_repeats_exactly) {
  const run_result first = run(7);
  ASSERT_FALSE(HasFatalFailure());
  const run_result second = run(7);
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_GT(first.balls_served, 1);  // balls were lost and served again
  EXPECT_GT(first.last_brick_frame, 0) << "the level was not cleared; destroyed " << first.bricks_destroyed;
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.last_brick_frame, second.last_brick_frame);
  EXPECT_EQ(first.bricks_destroyed, second.bricks_destroyed);
  EXPECT_EQ(first.balls_served, second.balls_served);
  EXPECT_EQ(first.drops, second.drops);
  EXPECT_GT(first.caught, 0);  // the bat caught carriers on the way
  EXPECT_EQ(first.caught, second.caught);
  ASSERT_EQ(first.trace.size(), second.trace.size());
  EXPECT_EQ(std::memcmp(first.trace.data(), second.trace.data(), first.trace.size() * sizeof(float)), 0);

  // Another seed plays another game.
  const run_result other = run(8);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(first.trace, other.trace);
}

}  // namespace
}  // namespace krel::play
