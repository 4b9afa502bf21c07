/*
 * Checks what arena::pick_up does when the bat catches a bonus: which running effects it ends, who
 * is told about whom, how the score and caught counts move, and which sound and text are left
 * behind. Scripted effects take the place of real ones and record each switch, so a test hands
 * them to the field and reads the records afterwards. An effect displaces running ones whose group
 * shares a bit with its mask, and two effects of one group are handed to each other as predecessor
 * and successor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "game/play/effects/bonus_effect.h"
#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::slot_name;

// An effect of a chosen group and mask that records its switches.
class scripted_effect : public bonus_effect {
 public:
  scripted_effect(int group, int displaced, int flags) : group_(group), displaced_(displaced), flags_(flags) {}
  void start(time_stamp) override { started += 1; }
  // Keeps other as a raw pointer for comparing, so a test must hold the shared_ptr of both effects
  // while it reads the record.
  void activate(time_stamp, bool on, bonus_effect* other) override { switches.push_back({on, other}); }
  void on_button(time_stamp, bool) override {}
  void update(const camera_matrices&, time_stamp) override { updates += 1; }
  void draw(const camera_matrices&) override {}
  // Never finishes by itself, so an effect that goes in these tests was ended by a later pick-up.
  bool is_finished() override { return false; }
  int flags() override { return flags_; }
  int group() override { return group_; }
  int displaced() override { return displaced_; }

  struct switch_call {
    bool on;
    bonus_effect* other;
  };
  std::vector<switch_call> switches;
  int started = 0, updates = 0;

 private:
  int group_, displaced_, flags_;
};

constexpr int k_magnet = 0x10000, k_weapons = 0x20000, k_both = 0x30000;

class pick_up : public testing::play_fixture {
 protected:
  // The base builds the arena first, since the brick and the bat go into it. SetUp and the score
  // table both come through here, so each field gets them.
  void make_field() override {
    play_fixture::make_field();
    field->bricks.push_back(make_brick(0, 25));
    add_bat(0.5f);
  }
  resource_entry<sound> caught{{0, L"sound/bonus_caught"}, nullptr};
};

TEST_F(pick_up, a_magnet_ends_a_weapon_without_a_successor_and_has_no_predecessor) {
  log_capture log;
  auto laser = std::make_shared<scripted_effect>(k_weapons, k_both, 2);
  auto magnet = std::make_shared<scripted_effect>(k_magnet, k_both, 2);
  field->pick_up(camera, laser, {sound_handle(&caught), 0, L"Laser", false});
  // The magnet's mask 0x30000 covers the laser's group 0x20000, so the laser ends, but the groups
  // differ and neither effect is handed to the other.
  field->pick_up(camera, magnet, {sound_handle(&caught), 0, L"Magnet", false});
  ASSERT_EQ(laser->switches.size(), 2u);
  EXPECT_FALSE(laser->switches[1].on);
  EXPECT_EQ(laser->switches[1].other, nullptr);
  ASSERT_EQ(magnet->switches.size(), 1u);
  EXPECT_TRUE(magnet->switches[0].on);
  EXPECT_EQ(magnet->switches[0].other, nullptr);
  ASSERT_EQ(field->effects.size(), 1u);
  EXPECT_EQ(field->effects.front(), magnet);
  EXPECT_TRUE(log.has("game", "bonus-effect: 0x20000 removed"));
  EXPECT_EQ(slot_name(slots, 6), L"sound/bonus_caught");
}

TEST_F(pick_up, a_second_effect_of_a_group_continues_the_first) {
  auto first = std::make_shared<scripted_effect>(k_magnet, k_both, 2);
  auto second = std::make_shared<scripted_effect>(k_magnet, k_both, 2);
  auto other = std::make_shared<scripted_effect>(0x800000, 0x800000, 2);
  field->pick_up(camera, first, {});
  // 0x800000 shares no bit with 0x30000, so this effect survives the second magnet: three go in,
  // one goes, two remain.
  field->pick_up(camera, other, {});
  field->pick_up(camera, second, {});
  EXPECT_EQ(first->switches.back().other, second.get());  // switched off with its successor
  EXPECT_EQ(second->switches.back().other, first.get());  // switched on with its predecessor
  EXPECT_EQ(other->switches.size(), 1u);                   // another group stays
  EXPECT_EQ(second->started, 1);
  // No step runs here, so this update comes from pick_up itself.
  EXPECT_EQ(second->updates, 1);
  EXPECT_EQ(field->effects.size(), 2u);
}

TEST_F(pick_up, instant_effects_need_their_flag_to_switch_on) {
  auto silent = std::make_shared<scripted_effect>(0, 0, 0);
  field->pick_up(camera, silent, {});
  EXPECT_TRUE(silent->switches.empty());
}

TEST_F(pick_up, scores_by_the_difficulty_counts_and_leaves_a_text_at_the_bat) {
  struct row {
    int difficulty;
    int start;
    int carrier_score;
    int want;
  };
  // The carrier's score counts difficulty + 1 times: 10 + 5 * 3 = 25 at difficulty 2. In the last
  // row 3 - 10 would be -7 and stops at 0.
  const row rows[] = {{0, 10, 5, 15}, {1, 10, 5, 20}, {2, 10, 5, 25}, {0, 3, -10, 0}};
  for (const row& r : rows) {
    difficulty = r.difficulty;
    make_field();
    record.score = r.start;
    field->pick_up(camera, std::make_shared<scripted_effect>(0, 0x80000, 3), {sound_handle(&caught), r.carrier_score, L"Score", true});
    step(0.01);
    EXPECT_EQ(record.score, r.want) << r.difficulty << " " << r.carrier_score;
    EXPECT_EQ(field->blobs_caught, 1);
    // A carrier given with true is heard in slot 7, one given with false in slot 6, as in the
    // first test.
    EXPECT_EQ(slot_name(slots, 7), L"sound/bonus_caught");
  }
  // The caught count of other carriers never passes the dropped count.
  field->pick_up(camera, std::make_shared<scripted_effect>(0, 0, 3), {});
  EXPECT_EQ(field->others_caught, 0);
  field->others_dropped = 1;
  field->pick_up(camera, std::make_shared<scripted_effect>(0, 0, 3), {});
  field->pick_up(camera, std::make_shared<scripted_effect>(0, 0, 3), {});
  EXPECT_EQ(field->others_caught, 1);

  ASSERT_FALSE(field->pickup_texts.empty());
  EXPECT_EQ(field->pickup_texts.front().text, L"Score");
  EXPECT_FLOAT_EQ(field->pickup_texts.front().x, field->player_bat->centre().x);
  for (int i = 0; i < 130; ++i) step(0.01);  // texts go after 1.2 s
  EXPECT_TRUE(field->pickup_texts.empty());
}

}  // namespace
}  // namespace krel::play
