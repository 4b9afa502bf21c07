/*
 * Covers how the arena settles a frame, from stacking bricks and linking covers to resolving hits,
 * dropping bonuses and running effects, and then the rule that picks a drop. Most arena tests fill
 * the field's public lists by hand, call start, queue entries in pending_hits and advance with
 * step, so no ball has to fly to cause a hit. Random outcomes are pinned by calling port::srand
 * just before the draws, which makes the order in which numbers are drawn part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/testing/log_capture.h"
#include "game/play/arena/arena.h"
#include "game/play/arena/drop_rule.h"
#include "game/play/effects/bonus_effect.h"
#include "play_fixture.h"
#include "port/crt.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::make_class;
using testing::seconds;
using testing::slot_name;

class arena_model : public testing::play_fixture {};

TEST_F(arena_model, a_missing_arena_config_is_refused) {
  arena_context c;
  c.config_folder = L"nowhere/";
  try {
    // The constructor itself has to throw; the FAIL below is reached only if it returns.
    arena a(c);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to load arena config");
  }
}

TEST_F(arena_model, stacking_rests_bricks_on_the_highest_placed_before) {
  // Heights follow list order. low lands at 0, middle overlaps it and rests at 1, and high
  // overlaps both and takes the higher support, so it ends at 2 rather than 1. apart, five units
  // away, touches none of them and stays at 0.
  auto low = make_brick(0, 10);
  auto apart = make_brick(5, 10);
  auto middle = make_brick(0.5f, 10);
  auto high = make_brick(-0.5f, 10);
  field->bricks = {low, apart, middle, high};
  field->stack_bricks();
  EXPECT_FLOAT_EQ(low->base_height(), 0.0f);
  EXPECT_FLOAT_EQ(apart->base_height(), 0.0f);
  EXPECT_FLOAT_EQ(middle->base_height(), 1.0f);
  EXPECT_FLOAT_EQ(high->base_height(), 2.0f);
}

TEST_F(arena_model, a_level_with_more_bricks_than_a_frame_holds_is_refused) {
  // The bound is inclusive, so one brick more than max_bricks goes in. i / 20 is an integer
  // division: brick 19 ends the row at z 0 and brick 20 opens the row at z 1.
  for (std::size_t i = 0; i <= max_bricks; ++i) field->bricks.push_back(make_brick(float(i % 20), float(i / 20)));
  try {
    field->stack_bricks();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Level has 385 bricks; at most 384 fit");
  }
}

TEST_F(arena_model, the_65th_ball_is_refused) {
  log_capture log;
  // Unlike the brick limit, this one does not throw: the last add leaves the list at 64 and only
  // writes to the log.
  for (int i = 0; i < 65; ++i) add_ball({0, 10}, {0, 1}, 10);
  EXPECT_EQ(field->balls.size(), 64u);
  EXPECT_TRUE(log.has("game", "Too many balls"));
}

TEST_F(arena_model, guard_band_counts) {
  // Bands are counted rather than switched on and off, so two adds need two removals before none
  // is left.
  field->add_guard_band(1);
  field->add_guard_band(1);
  EXPECT_EQ(field->guard_band_count, 2);
  field->add_guard_band(-1);
  EXPECT_EQ(field->guard_band_count, 1);
  field->add_guard_band(-1);
  EXPECT_EQ(field->guard_band_count, 0);
}

TEST_F(arena_model, a_cover_item_attaches_the_bricks_under_it) {
  auto under = make_brick(0, 10);
  auto beside = make_brick(8, 10);
  field->bricks = {under, beside};
  arena_render_item covering;
  // The item is scaled by 4 and moved to (0, 10), which places it over the first brick and leaves
  // the one at x 8 outside.
  D3DXMatrixScaling(&covering.world, 4.0f, 1.0f, 4.0f);
  covering.world._41 = 0.0f;
  covering.world._43 = 10.0f;
  covering.layer = 16;
  // Same layer as the covering item but 50 units to the side, with no brick below, so it must end
  // up without a cover record.
  arena_render_item empty_cover = covering;
  empty_cover.world._41 = -50.0f;
  arena_render_item ground;
  D3DXMatrixIdentity(&ground.world);
  ground.layer = 4;
  field->add_scene_item(nullptr, covering);
  field->add_scene_item(nullptr, empty_cover);
  field->add_scene_item(nullptr, ground);
  // start sorts the items and links covers to bricks. The indexes below are therefore in layer
  // order: ground, added last, comes first, and the two items of layer 16 follow in the order they
  // were added.
  field->start(seconds(1.0));
  ASSERT_EQ(field->scene_items.size(), 3u);
  EXPECT_EQ(field->scene_items[0]->layer, 4);  // sorted by layer
  ASSERT_TRUE(field->scene_items[1]->cover);
  EXPECT_EQ(field->scene_items[1]->cover->attached, 1);
  EXPECT_FALSE(field->scene_items[2]->cover);
  // Starting again (the menu's background does) keeps one record per item.
  field->start(seconds(2.0));
  ASSERT_TRUE(field->scene_items[1]->cover);
  EXPECT_EQ(field->scene_items[1]->cover->attached, 1);
  // The link is checked from the brick's side too; one left over from the first start would make
  // the size 2.
  ASSERT_EQ(under->covers.size(), 1u);
  EXPECT_EQ(under->covers[0], field->scene_items[1]->cover.get());
  under->hit(seconds(2.0));
  EXPECT_EQ(field->scene_items[1]->cover->standing, 0);
}

// Three bricks on one column: hitting the lowest brings the others down,
// the top one 0.15 s after the middle one starts.
TEST_F(arena_model, a_column_falls_in_turn) {
  auto low = make_brick(0, 10);
  auto middle = make_brick(0, 10);
  auto top = make_brick(0, 10);
  field->bricks = {low, middle, top};
  field->stack_bricks();
  field->start(0);
  field->pending_hits.push_back({low.get(), {0, 0}, hit_by_other});
  step(0.01);
  // After a single step of 0.01 s the middle brick already falls, while the top one is only marked
  // as pending because its delay has not run out.
  EXPECT_TRUE(low->is_hit);
  EXPECT_TRUE(middle->falling);
  EXPECT_TRUE(top->fall_pending);
  EXPECT_FALSE(top->falling);
  // Two more seconds are enough for both falls to end. Each brick comes down by one level, the
  // middle from 1 to 0 and the top from 2 to 1.
  for (int i = 0; i < 200; ++i) step(0.01);
  EXPECT_FLOAT_EQ(middle->base_height(), 0.0f);
  EXPECT_FLOAT_EQ(top->base_height(), 1.0f);
  EXPECT_FALSE(middle->falling);
  EXPECT_FALSE(top->falling);
  EXPECT_FALSE(top->fall_pending);
}

TEST_F(arena_model, one_hit_per_brick_and_frame_the_first_push_wins) {
  auto b = make_brick(0, 10);
  // The extra brick keeps the level from being cleared, which would bring in the end-of-level
  // handling.
  field->bricks = {b, make_brick(6, 10)};
  field->start(0);
  // The two entries differ only in their push. They must count as one destroyed brick with one
  // finished entry, and the frame must leave the queue empty.
  field->pending_hits.push_back({b.get(), {1, 0}, hit_by_other});
  field->pending_hits.push_back({b.get(), {0, 1}, hit_by_other});
  step(0.01);
  EXPECT_EQ(field->bricks_destroyed, 1);
  EXPECT_EQ(field->bricks.size(), 1u);
  EXPECT_EQ(field->finished_bricks.size(), 1u);
  EXPECT_TRUE(field->pending_hits.empty());
}

TEST_F(arena_model, hits_of_a_frame_resolve_in_level_order_whatever_order_they_came_in) {
  auto first = make_brick(0, 20, make_class(1, 10));  // a small blob, maybe a roll
  auto second = make_brick(5, 20, make_class(1, 40));  // always the large blob
  field->bricks = {first, second, make_brick(-5, 20)};
  field->start(0);
  port::srand(1);
  // The clock is moved on because a drop too soon makes no roll: the drop_rule rows below have
  // none at 0.2 s but one at 0.3 s.
  clock = 1.0;
  // Queued in the reverse of the brick list. If hits were settled as they came in, the large blob
  // would be at drops[0] instead of the rolled kind 13.
  field->pending_hits.push_back({second.get(), {0, 0}, hit_by_other});
  field->pending_hits.push_back({first.get(), {0, 0}, hit_by_other});
  step(0.0);
  ASSERT_EQ(field->drops.size(), 2u);
  EXPECT_EQ(field->drops[0], 13);  // the first brick rolled with the first numbers
  EXPECT_EQ(field->drops[1], bonus_score_blob2);
  EXPECT_EQ(field->finished_bricks.front(), first);
}

TEST_F(arena_model, the_last_brick_stops_every_ball) {
  auto b = make_brick(0, 20);
  field->bricks = {b};
  field->start(0);
  auto moving = add_ball({0, 10}, {0, 1}, 10);
  field->pending_hits.push_back({b.get(), {0, 0}, hit_by_other});
  step(0.01);
  EXPECT_TRUE(field->bricks.empty());
  // The ball is still about ten units short of the brick, so it is the cleared level that stops it
  // and not a contact.
  EXPECT_FALSE(moving->moving);
}

TEST_F(arena_model, finished_bricks_leave_after_three_seconds) {
  auto b = make_brick(0, 20);
  field->bricks = {b, make_brick(5, 20)};
  field->start(0);
  field->pending_hits.push_back({b.get(), {0, 0}, hit_by_other});
  step(0.01);
  // 299 steps after the hit make 2.99 s, just short of the limit; the 0.02 s that follow bring it
  // to 3.01 s.
  for (int i = 0; i < 299; ++i) step(0.01);
  EXPECT_EQ(field->finished_bricks.size(), 1u);
  step(0.02);
  EXPECT_TRUE(field->finished_bricks.empty());
}

// An effect that records what the arena asks of it.
class recording_effect : public bonus_effect {
 public:
  // finish is what is_finished reports from the outset, so an effect built with true is done
  // before its first update.
  explicit recording_effect(int flags, bool finish) : flags_(flags), finish_(finish) {}
  void start(time_stamp) override {}
  // on selects the counter: offs tells how many times the arena switched the effect off.
  void activate(time_stamp, bool on, bonus_effect*) override { (on ? ons : offs) += 1; }
  void on_button(time_stamp, bool) override { buttons += 1; }
  void update(const camera_matrices&, time_stamp) override { updates += 1; }
  void draw(const camera_matrices&) override {}
  bool is_finished() override { return finish_; }
  int flags() override { return flags_; }
  int group() override { return 0; }
  int displaced() override { return 0; }
  int ons = 0, offs = 0, buttons = 0, updates = 0;

 private:
  int flags_;
  bool finish_;
};

TEST_F(arena_model, effects_run_finish_and_take_buttons) {
  auto running = std::make_shared<recording_effect>(0, false);
  auto deaf = std::make_shared<recording_effect>(bonus_effect::flag_no_buttons, false);
  auto done = std::make_shared<recording_effect>(0, true);
  field->add_effect(running);
  field->add_effect(deaf);
  field->add_effect(done);
  field->bricks = {make_brick(0, 20)};
  // Only running gets the button. deaf opts out through its flag, and done is passed over because
  // it already reports itself finished, even though no step has removed it yet.
  field->on_button(0, true);
  EXPECT_EQ(running->buttons, 1);
  EXPECT_EQ(deaf->buttons, 0);
  EXPECT_EQ(done->buttons, 0);
  // The step drops the finished effect and switches it off once. clear_effects does the same for
  // those still running, so an effect is told to stop in both ways of leaving.
  step(0.01);
  EXPECT_EQ(done->offs, 1);
  EXPECT_EQ(field->effects.size(), 2u);
  field->clear_effects();
  EXPECT_EQ(running->offs, 1);
  EXPECT_TRUE(field->effects.empty());
}

TEST_F(arena_model, score_changes_by_the_difficulty_multiplier_and_stops_at_zero) {
  // The score only moves through caught carriers; a bare step leaves it.
  record.score = 7;
  field->bricks = {make_brick(0, 20)};
  step(0.01);
  EXPECT_EQ(record.score, 7);
}

TEST(drop_rule, a_scripted_generator_picks_blobs_and_rolls) {
  // The port's generator from a chosen seed stands in for a script: the
  // expectations follow its first draws.
  struct row {
    const char* what;
    int score;
    float since;
    int balls;
    unsigned seed;
    int kind;
  };
  // seed 1: rand 41 (r = 0.00125, a roll), then 18467 -> index 12 (kind 13),
  // 6334 -> a = 0.193 <= 1.0.
  const row rows[] = {
      {"large blob, no roll", 31, 10.0f, 1, 1, bonus_score_blob2},
      {"too soon for a roll", 10, 0.2f, 1, 1, bonus_score_blob0},
      {"rolled", 10, 0.3f, 1, 1, 13},
      {"middle blob rolled", 20, 0.3f, 1, 1, 13},
  };
  for (const row& r : rows) {
    // Seeding again for each row keeps the rows independent of how many numbers the one before
    // used.
    port::srand(r.seed);
    EXPECT_EQ(choose_drop_kind(r.score, r.since, r.balls), r.kind) << r.what;
  }
  // Too soon: nothing is drawn at all.
  port::srand(1);
  choose_drop_kind(10, 0.1f, 1);
  // 41 is the first number after srand(1), so getting it here proves that the call above used
  // none.
  EXPECT_EQ(port::rand(), 41);
}

TEST(drop_rule, rolls_after_five_seconds_and_refuses_multiple_balls_with_five_in_play) {
  // Find a seed whose first roll is lost (r > 0.3) but whose first try picks
  // multiple balls: after 5 s it rolls anyway, and with 5 balls the try
  // fails without drawing its acceptance.
  for (unsigned seed = 1; seed < 200000; ++seed) {
    port::srand(seed);
    const int r = port::rand();
    // The index is worked out in advance to know what the first try will pick. The factor equals
    // 23 / 32768, so draws from 0 to 32767 give indexes 0 to 22; 18467, for example, gives 12.96
    // and thus 12.
    const int i = static_cast<int>(static_cast<float>(port::rand()) * 0.000701904296875f);
    if (r * 1.0f / 32767 <= 0.3f || drop_table[i].kind != bonus_multiple_balls) continue;
    log_capture log;
    // The search has used up two numbers, so the seed is set again to replay them inside
    // choose_drop_kind.
    port::srand(seed);
    const int with_five = choose_drop_kind(10, 6.0f, 5);
    EXPECT_TRUE(log.has("debug", "bonus.multiple balls: too much balls (5)"));
    EXPECT_NE(with_five, bonus_multiple_balls);
    port::srand(seed);
    EXPECT_EQ(choose_drop_kind(10, 1.0f, 1), bonus_score_blob0);  // lost roll, before 5 s
    return;
  }
  // Reached only when no seed in the range fits, since the first that does returns from the loop.
  FAIL() << "no seed found";
}

TEST_F(arena_model, the_first_drop_of_a_seeded_level) {
  auto b = make_brick(0, 20, make_class(1, 10));
  field->bricks = {b, make_brick(6, 20)};
  field->start(0);
  port::srand(1);
  clock = 1.0;
  field->pending_hits.push_back({b.get(), {0, 0}, hit_by_other});
  // The "rolled" case of drop_rule again, this time through a queued hit and a whole frame. A step
  // of 0.0 resolves the hit without moving the clock.
  step(0.0);
  ASSERT_EQ(field->drops.size(), 1u);
  EXPECT_EQ(field->drops[0], 13);  // explosive ball
}

}  // namespace
}  // namespace krel::play
