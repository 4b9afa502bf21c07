/*
 * Plays the bonus rules on a small field: a carrier is dropped near the bat, the clock is stepped
 * in sixtieths of a second, and the outcome is read from the bat, the ball, the record or the list
 * of running effects. The fixture's helpers build on each other, with catch_kind relying on drop
 * to place the carrier and active looking up the effect the catch left behind. A carrier's own
 * motion is tested by calling update with chosen times, without stepping the field. The last tests
 * compare sound names and the drop table with fixed expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/core/text_convert.h"
#include "game/play/arena/drop_rule.h"
#include "game/play/bonus/bat_power_effects.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/create_bonus.h"
#include "game/play/bonus/timed_effects.h"
#include "play_fixture.h"
#include "port/crt.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::seconds;

// A field with a row of bricks far up, the bat at the middle of its track
// and one ball flying up the middle.
class bonus_play : public testing::play_fixture {
 protected:
  void make_field() override {
    // The base builds the field first, since the bricks, bat and ball are put into it. The bricks
    // stand at x = -8, -4, 0, 4 and 8, all at y = 25. The table test calls this again for each
    // case, which replaces the_ball as well.
    play_fixture::make_field();
    for (int i = 0; i < 5; ++i) field->bricks.push_back(make_brick(-8.0f + 4.0f * i, 25.0f));
    add_bat(0.5f);
    field->start(seconds(clock));
    the_ball = add_ball({0.0f, 10.0f}, {0.0f, 1.0f}, 20.0f);
    // It stays put, so only the bonuses touch the bricks.
    the_ball->moving = false;
  }

  // Drops a carrier of the kind just above the bat; the next step catches it.
  std::shared_ptr<bonus_carrier> drop(int kind, vec2 at = {0.0f, 1.2f}) {
    // An unknown kind yields a null carrier, which is handed back before anything touches it, so
    // the caller has to assert on the result.
    auto c = create_bonus(*field, kind, field->now, at);
    if (!c) return c;
    // Both stamps are set to the present so that age and movement are measured from the drop.
    c->creation_time = c->last_update_time = field->now;
    field->add_bonus_carrier(c);
    return c;
  }

  // The ASSERT macros leave just this function when they fail. A caller that cannot go on without
  // the catch has to look at HasFatalFailure itself.
  void catch_kind(int kind) {
    const auto c = drop(kind);
    ASSERT_TRUE(c);
    step(1.0 / 60.0);
    // Bricks it destroys at once (next_level, lightning) drop carriers of their own.
    ASSERT_EQ(std::count(field->carriers.begin(), field->carriers.end(), c), 0)
        << bonus::kind_name(kind) << " was not caught";
  }

  // Gives the first running effect that is a T, or null when there is none. The pointer is
  // borrowed from field->effects and dies with the effect, so the tests ask again after each step
  // or catch instead of keeping it.
  template <class T>
  T* active() {
    for (const auto& e : field->effects)
      if (auto* t = dynamic_cast<T*>(e.get())) return t;
    return nullptr;
  }

  std::shared_ptr<ball> the_ball;
};

// One row of the catch table: before prepares the fresh field, check reads the outcome after the
// catch. The lambdas reach the field and the_ball through this at the time of the call, so they
// see the objects of the current case although the table is built once.
struct catch_case {
  int kind;
  std::function<void()> before;
  std::function<void()> check;
};

// Runs one catch per kind on a newly built field, so no effect of an earlier case can change a
// later one.
TEST_F(bonus_play, catching_each_kind_changes_the_game) {
  using namespace bonus;
  auto nothing = [] {};
  // The projectile types run opposite to the weapon ids: id 1 (laser) takes its ammunition from
  // type 2, id 2 (rocket) from type 1 and id 3 (minigun) from type 0. The numbers are copied out
  // here because the loop below rebuilds the field.
  const int type_ammo[3] = {field->projectile_types[2]->ammo, field->projectile_types[1]->ammo,
                            field->projectile_types[0]->ammo};
  // The expected values start from the state set for each case: 3 lives become 4, a score of 1000
  // gains the configured amount, and the ball's speed of 20 becomes 23 or 17.
  const std::vector<catch_case> cases = {
      {k_magnet, nothing, [this]() { EXPECT_TRUE(field->player_bat->magnet()); }},
      {k_laser, nothing, [&]() { ASSERT_TRUE(active<weapon>()); EXPECT_EQ(active<weapon>()->id(), 1); EXPECT_EQ(active<weapon>()->ammo, type_ammo[0]); }},
      {k_rocket, nothing, [&]() { ASSERT_TRUE(active<weapon>()); EXPECT_EQ(active<weapon>()->id(), 2); EXPECT_EQ(active<weapon>()->ammo, type_ammo[1]); }},
      {k_minigun, nothing, [&]() { ASSERT_TRUE(active<weapon>()); EXPECT_EQ(active<weapon>()->id(), 3); EXPECT_EQ(active<weapon>()->ammo, type_ammo[2]); }},
      {k_multiple_balls, nothing, [this]() { EXPECT_EQ(field->balls.size(), 3u); }},
      {k_scale_minus, nothing, [this]() { EXPECT_EQ(field->player_bat->pending_level, 1); }},
      {k_scale_plus, nothing, [this]() { EXPECT_EQ(field->player_bat->pending_level, 3); }},
      {k_speed_up, nothing, [this]() { EXPECT_NEAR(the_ball->speed, 23.0f, 0.1f); }},
      {k_speed_down, nothing, [this]() { EXPECT_NEAR(the_ball->speed, 17.0f, 0.1f); }},
      {k_score_plus, nothing, [this]() { EXPECT_EQ(record.score, 1000 + field->carrier_configs[k_score_plus].score); }},
      {k_score_minus, nothing, [this]() { EXPECT_LT(field->carrier_configs[k_score_minus].score, 0); EXPECT_EQ(record.score, 1000 + field->carrier_configs[k_score_minus].score); }},
      {k_extra_life, nothing, [this]() { EXPECT_EQ(record.lives, 4); }},
      {k_next_level, nothing, [this]() { EXPECT_TRUE(field->bricks.empty()); EXPECT_EQ(field->bricks_destroyed, 5); }},
      {k_explosive_ball, nothing, [this]() { EXPECT_TRUE(the_ball->explosive); }},
      {k_acid_ball, nothing, [this]() { EXPECT_TRUE(the_ball->acid); }},
      {k_no_explosive_ball, [this]() { the_ball->set_explosive(true); }, [this]() { EXPECT_FALSE(the_ball->explosive); }},
      {k_no_acid_ball, [this]() { the_ball->set_acid(true); }, [this]() { EXPECT_FALSE(the_ball->acid); }},
      {k_crazy_balls, nothing, [this]() { EXPECT_TRUE(the_ball->crazy); }},
      {k_lightning, nothing, [this]() { EXPECT_EQ(field->bricks_destroyed, 1); }},
      {k_score_magnet, nothing, [this]() { EXPECT_TRUE(active<score_magnet>()); }},
      {k_freeze, nothing, [this]() { EXPECT_NE(field->player_bat->flags & bat_frozen_bit, 0); }},
      {k_guard_band, nothing, [this]() { EXPECT_EQ(field->guard_band_count, 1); }},
      {k_small_ball, nothing, [this]() { EXPECT_EQ(the_ball->size_level, 0); EXPECT_FLOAT_EQ(the_ball->radius, 0.24f); }},
      {k_big_ball, nothing, [this]() { EXPECT_EQ(the_ball->size_level, 2); EXPECT_FLOAT_EQ(the_ball->radius, 0.6f); }},
      {k_score_blob0, nothing, [this]() { EXPECT_EQ(record.score, 1000 + field->carrier_configs[k_score_blob0].score); EXPECT_EQ(field->blobs_caught, 1); }},
      {k_score_blob1, nothing, [this]() { EXPECT_EQ(record.score, 1000 + field->carrier_configs[k_score_blob1].score); }},
      {k_score_blob2, nothing, [this]() { EXPECT_EQ(record.score, 1000 + field->carrier_configs[k_score_blob2].score); }},
  };
  // Compares the number of rows with kind_count, so adding a kind fails here until the table gets
  // a row for it.
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(kind_count));
  for (const catch_case& c : cases) {
    SCOPED_TRACE(kind_name(c.kind));
    // The score starts at 1000 and not at 0, which leaves room for k_score_minus to take its
    // configured amount away.
    record = game_record{3, 1000, 0};
    make_field();
    c.before();
    catch_kind(c.kind);
    // A failed catch ends the whole test, because check would otherwise judge a field on which
    // nothing was caught.
    if (HasFatalFailure()) return;
    c.check();
    EXPECT_FALSE(field->pickup_texts.empty());
  }
}

TEST_F(bonus_play, an_unknown_kind_makes_no_carrier) {
  // The two values just outside the range: kinds run from 0 to 26.
  for (int kind : {-1, 27}) {
    log_capture log;
    EXPECT_FALSE(create_bonus(*field, kind, field->now, {0.0f, 5.0f}));
    EXPECT_TRUE(log.has("game", "Unsupported bonus: " + std::to_string(kind)));
  }
  log_capture log;
  EXPECT_TRUE(create_bonus(*field, bonus::k_freeze, field->now, {0.0f, 5.0f}));
  EXPECT_TRUE(log.has("game", "Bonus: bonus::k_freeze created"));
}

TEST_F(bonus_play, a_carrier_at_rest_is_caught_only_where_the_bat_is) {
  // A speed of 0 leaves no direction to sweep along; it must neither be
  // caught anywhere nor turn its position into NaN.
  field->carrier_configs[bonus::k_guard_band].speed = 0.0f;
  field->carrier_configs[bonus::k_guard_band].use_hit_velocity = false;
  auto far = drop(bonus::k_guard_band, {0.0f, 12.0f});
  ASSERT_TRUE(far);
  far->velocity = {0.0f, 0.0f};
  // Thirty steps are half a second, time enough for a faulty sweep to catch the carrier or spoil
  // its position.
  for (int i = 0; i < 30; ++i) step(1.0 / 60.0);
  ASSERT_EQ(field->carriers.size(), 1u);
  EXPECT_TRUE(std::isfinite(far->position.x) && std::isfinite(far->position.y));
  EXPECT_GT(far->position.y, 11.0f);  // gravity only pulls its velocity, which it does not follow
  EXPECT_EQ(field->guard_band_count, 0);

  // The first carrier is still waiting in the air, so it is removed; the empty list below then
  // speaks for the second one alone.
  field->carriers.clear();
  // At y = 1 the carrier already touches the bat, so it is caught by overlap although it has no
  // motion to sweep.
  auto near = drop(bonus::k_guard_band, {0.0f, 1.0f});
  near->velocity = {0.0f, 0.0f};
  step(1.0 / 60.0);
  EXPECT_TRUE(field->carriers.empty());
  EXPECT_EQ(field->guard_band_count, 1);
}

TEST(nearest_hit, reports_only_a_touch_inside_the_best_time) {
  const std::vector<oriented_box> walls = {oriented_box::axis_aligned({0.0f, 0.0f}, 5.0f, 5.0f)};
  // Deep inside the box: the overlap depth (about 5) is no time within 1.
  sweep_result best;
  // The circle's centre is 5 from every face, and its radius of 0.5 makes the depth 5.5. That is a
  // length, not a time, and since it is above the starting best.time of 1 it must be turned down
  // and best left as it was.
  EXPECT_FALSE(nearest_hit(walls, {0.0f, 0.0f, 0.5f}, {0.0f, -1.0f}, 6.0f, 0.1f, best));
  EXPECT_FLOAT_EQ(best.time, 1.0f);
  // Approaching from above: touches at (10 - 5 - 0.5) / 6 s.
  sweep_result approach;
  // The gap of 4.5 at speed 6 gives 0.75, which is below the initial best time of 1 and so
  // replaces it.
  ASSERT_TRUE(nearest_hit(walls, {0.0f, 10.0f, 0.5f}, {0.0f, -1.0f}, 6.0f, 1.0f, approach));
  EXPECT_NEAR(approach.time, 0.75f, 1e-4f);
  EXPECT_NEAR(approach.normal.y, 1.0f, 1e-4f);
}

// Calls update directly with times counted from t0, so height and scale can be compared with exact
// ages. At age 0 the carrier has no size and sits at its resting height of 0.5.
TEST_F(bonus_play, a_carrier_hops_grows_in_and_falls) {
  auto c = create_bonus(*field, bonus::k_magnet, field->now, {0.0f, 15.0f});
  const time_stamp t0 = field->now;
  c->creation_time = c->last_update_time = t0;
  c->update(t0, field->walls);
  EXPECT_FLOAT_EQ(c->scale, 0.0f);
  EXPECT_FLOAT_EQ(c->height, 0.5f);
  c->update(t0 + seconds(0.25), field->walls);
  // A quarter of a second into the hop the height is 2 * 0.8187 + 0.5, about 2.137. By 1.5 s it is
  // back at 0.5 and fully grown.
  EXPECT_NEAR(c->height, 2.0f * std::exp(-0.2f) + 0.5f, 1e-4f);
  c->update(t0 + seconds(1.5), field->walls);
  EXPECT_FLOAT_EQ(c->height, 0.5f);
  EXPECT_FLOAT_EQ(c->scale, 1.0f);

  // Falling straight: exactly speed units per second whatever the push.
  field->carrier_configs[bonus::k_magnet].use_hit_velocity = false;
  auto straight = create_bonus(*field, bonus::k_magnet, t0, {0.0f, 15.0f});
  straight->creation_time = straight->last_update_time = t0;
  straight->velocity = {4.0f, 0.0f};
  // Half a second lowers it by 3, so the configured speed is 6. The sideways push of 4 would have
  // carried it to x = 2 if it were followed.
  straight->update(t0 + seconds(0.5), field->walls);
  EXPECT_NEAR(straight->position.y, 15.0f - 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(straight->position.x, 0.0f);
}

// Moving at 10 for 0.1 s would take the centre from x = 9 to x = 10, but with the wall at 10 and a
// radius of 0.8 it may not pass 9.2. The velocity has to be turned back in the same update.
TEST_F(bonus_play, a_carrier_bounces_off_a_wall) {
  auto c = create_bonus(*field, bonus::k_magnet, field->now, {9.0f, 15.0f});
  c->creation_time = c->last_update_time = field->now;
  c->velocity = {10.0f, 0.0f};
  c->update(field->now + seconds(0.1), field->walls);
  EXPECT_LT(c->velocity.x, 0.0f);
  EXPECT_LE(c->position.x, 10.0f - 0.8f + 1e-3f);
}

TEST_F(bonus_play, a_missed_carrier_fades_out_below_the_bat) {
  auto c = drop(bonus::k_extra_life, {9.0f, 5.0f});  // the bat is at the middle
  field->player_bat->position = 0.0f;
  // Waits at most 2 s and stops at the first fading step, so the position checked below is the one
  // where the fade began: under 1.5 - 0.1 - 1.0 = 0.4.
  for (int i = 0; i < 120 && !c->fading; ++i) step(1.0 / 60.0);
  ASSERT_TRUE(c->fading) << c->position.x << " " << c->position.y << " carriers " << field->carriers.size();
  EXPECT_LT(c->position.y, 1.5f - 0.1f - 1.0f);
  // Twenty steps, a third of a second, cover the fade, after which the field must have dropped the
  // carrier. The lives stay at 0, so a miss awards nothing.
  for (int i = 0; i < 20; ++i) step(1.0 / 60.0);
  EXPECT_EQ(std::count(field->carriers.begin(), field->carriers.end(), c), 0);
  EXPECT_EQ(record.lives, 0);
}

TEST_F(bonus_play, a_gem_bouncing_on_an_island_is_missed_so_the_level_can_end) {
  // An island between the brick rows and the bat: a score blob (it bounces
  // off walls) that lands on its far side bounces there for ever.
  field->walls.push_back(oriented_box::axis_aligned({0.0f, 10.0f}, 3.0f, 0.5f));
  // The island's top is at 10 + 0.5 = 10.5 and the blob starts above it at 13, so a centre below
  // 11.5 marks its arrival there.
  auto c = drop(bonus::k_score_blob0, {0.0f, 13.0f});
  ASSERT_TRUE(c);
  double t = 0, first_touch = -1;
  // The 12 s limit keeps a blob that is never given up from hanging the test. The time of arrival
  // is kept apart from t because the stall is measured from there, not from the drop.
  for (; t < 12.0 && !c->fading; t += 1.0 / 60.0) {
    step(1.0 / 60.0);
    if (first_touch < 0 && c->position.y < 11.5f) first_touch = t;
  }
  ASSERT_TRUE(c->fading) << c->position.x << " " << c->position.y;
  EXPECT_GT(c->position.y, 10.5f) << "it went through the island";
  ASSERT_GE(first_touch, 0.0);
  EXPECT_NEAR(t - first_touch, carrier_stall_seconds, 0.1) << "missed too soon or too late after it stopped falling";
  for (int i = 0; i < 30; ++i) step(1.0 / 60.0);
  EXPECT_TRUE(field->carriers.empty());
  EXPECT_EQ(field->blobs_caught, 0);
}

TEST_F(bonus_play, a_newer_effect_of_the_group_takes_over) {
  using namespace bonus;
  // A second magnet adds its predecessor's remaining time: 16 + 12 s.
  catch_kind(k_magnet);
  // Four seconds pass, so 12 of the first magnet's 16 s are left to hand over.
  for (int i = 0; i < 4 * 60; ++i) step(1.0 / 60.0);
  catch_kind(k_magnet);
  ASSERT_EQ(field->effects.size(), 1u);
  EXPECT_NEAR(active<magnet>()->duration, 28.0f, 0.1f);
  // A laser ends the magnet without a hand-over; the magnet lets go.
  catch_kind(k_laser);
  EXPECT_FALSE(field->player_bat->magnet());
  // The number is copied, because the next catch replaces the weapon it was read from. No shot is
  // fired in between, so the second laser ends up with exactly twice as much.
  const int ammo = active<weapon>()->ammo;
  // Another laser adds the old ammunition, a rocket simply replaces it.
  catch_kind(k_laser);
  EXPECT_EQ(active<weapon>()->ammo, 2 * ammo);
  catch_kind(k_rocket);
  EXPECT_EQ(active<weapon>()->ammo, field->projectile_types[1]->ammo);
  EXPECT_EQ(field->effects.size(), 1u);
}

TEST_F(bonus_play, timed_effects_end_on_game_time) {
  using namespace bonus;
  // A second crazy_balls caught 2 s after the first lasts 30 - 2 s.
  catch_kind(k_crazy_balls);
  for (int i = 0; i < 2 * 60; ++i) step(1.0 / 60.0);
  catch_kind(k_crazy_balls);
  EXPECT_NEAR(active<crazy_balls>()->duration, 28.0f, 0.1f);

  catch_kind(k_freeze);
  // One second passes before the second freeze, whose 3 s are then counted from its own catch. The
  // checks bracket that end: still frozen after about 2.8 s, free again after another half second.
  for (int i = 0; i < 60; ++i) step(1.0 / 60.0);
  catch_kind(k_freeze);  // extends, the bit stays
  EXPECT_NE(field->player_bat->flags & bat_frozen_bit, 0);
  EXPECT_NEAR(active<bat_freeze>()->duration, 3.0f, 0.05f);
  for (int i = 0; i < int(2.8 * 60); ++i) step(1.0 / 60.0);
  EXPECT_NE(field->player_bat->flags & bat_frozen_bit, 0);
  for (int i = 0; i < 30; ++i) step(1.0 / 60.0);
  EXPECT_EQ(field->player_bat->flags & bat_frozen_bit, 0);
  EXPECT_FALSE(active<bat_freeze>());
}

TEST_F(bonus_play, a_magnet_running_out_releases_the_held_ball) {
  catch_kind(bonus::k_magnet);
  the_ball->moving = false;
  // The ball rests far above the bat and would not be caught by itself, so it is put into the held
  // list by hand.
  field->player_bat->held.push_back({0.0f, the_ball});
  // Seventeen seconds outlast the magnet's 16. Its end has to empty the held list and set the ball
  // moving again, or the ball would stay stuck to a bat that no longer holds it.
  for (int i = 0; i < 17 * 60; ++i) step(1.0 / 60.0);
  EXPECT_FALSE(active<magnet>());
  EXPECT_TRUE(field->player_bat->held.empty());
  EXPECT_TRUE(the_ball->moving);
}

TEST_F(bonus_play, a_weapon_fires_until_its_ammunition_runs_out) {
  catch_kind(bonus::k_rocket);
  const int ammo = active<weapon>()->ammo;
  ASSERT_GT(ammo, 1);
  // Each pass presses and releases once and then steps, spending one round, so the weapon must be
  // gone after exactly ammo passes.
  for (int shot = 0; shot < ammo; ++shot) {
    field->on_button(field->now, true);
    field->on_button(field->now, false);
    step(1.0 / 60.0);
  }
  EXPECT_FALSE(active<weapon>());
  // An early shot may already have ended at a brick, so shots in flight and destroyed bricks are
  // counted together.
  EXPECT_GE(field->projectiles.size() + static_cast<std::size_t>(field->bricks_destroyed), 1u);
  // The shots fly up the field and end at the bricks or the far wall.
  for (int i = 0; i < 3 * 60; ++i) step(1.0 / 60.0);
  EXPECT_TRUE(field->projectiles.empty());
  EXPECT_GE(field->bricks_destroyed, 1);
}

TEST_F(bonus_play, lightning_strikes_the_brick_the_generator_chooses) {
  // Draws the number the strike is going to draw, then seeds again with the same value to rewind
  // the generator. This works only while the strike's choice is the first draw after the seeding;
  // any other use of port::rand in the catching step would shift it.
  port::srand(11);
  const int n = port::rand() % static_cast<int>(field->bricks.size());
  // The raw pointer serves as an identity: the struck brick moves from bricks to finished_bricks
  // and stays alive there, so the addresses can be compared.
  brick* target = std::next(field->bricks.begin(), n)->get();
  port::srand(11);
  catch_kind(bonus::k_lightning);
  // The strike's hits are resolved in the step of the catch.
  EXPECT_EQ(field->bricks_destroyed, 1);
  ASSERT_EQ(field->finished_bricks.size(), 1u);
  EXPECT_EQ(field->finished_bricks.front().get(), target);
  // One more strike a second later, then it is finished.
  for (int i = 0; i < 61; ++i) step(1.0 / 60.0);
  EXPECT_EQ(field->bricks_destroyed, 2);
  EXPECT_FALSE(active<lightning>());
}

// With no bricks there is nothing to choose, yet the effect must stay through its one-second wait
// and then end as usual.
TEST_F(bonus_play, lightning_on_an_empty_field_strikes_nothing_twice) {
  field->bricks.clear();
  catch_kind(bonus::k_lightning);
  EXPECT_TRUE(active<lightning>());
  for (int i = 0; i < 61; ++i) step(1.0 / 60.0);
  EXPECT_FALSE(active<lightning>());
}

// Every kind sounds when it falls and when it is caught, with a sound the
// sound tool makes; good and bad catches sound different.
TEST_F(bonus_play, every_kind_names_sounds_that_ship) {
  // The configured names carry neither folder nor extension; both are added here before the file
  // is looked up.
  const auto ships = [](const std::wstring& name) {
    return std::filesystem::exists(std::filesystem::path(KREL_RUN_DIR "/data/sound") / (to_narrow(name) + ".wav"));
  };
  for (int kind = 0; kind < 27; ++kind) {
    const bonus_carrier_config& c = field->carrier_configs[kind];
    EXPECT_TRUE(ships(c.pick_up_sound)) << bonus::kind_name(kind) << ": '" << to_narrow(c.pick_up_sound) << "'";
    EXPECT_TRUE(ships(c.spawn_sound)) << bonus::kind_name(kind) << ": '" << to_narrow(c.spawn_sound) << "'";
  }
  // The magnet stands for the good catches and the freeze for the bad ones.
  EXPECT_NE(field->carrier_configs[bonus::k_magnet].pick_up_sound,
            field->carrier_configs[bonus::k_freeze].pick_up_sound);
}

TEST(drop_table, holds_the_23_droppable_kinds) {
  // Kinds 12, 24, 25 and 26 are absent, which leaves 23 of the 27. The array takes its size from
  // drop_table_size: a smaller table would not compile here, and a larger one leaves rows at their
  // defaults that then fail to match.
  const drop_entry expected[drop_table_size] = {
      {0, 1.0f},  {1, 1.0f},  {2, 1.0f},  {3, 1.0f},  {4, 0.7f},  {5, 1.0f},  {6, 1.0f},  {7, 1.0f},
      {8, 1.0f},  {9, 1.0f},  {10, 1.0f}, {11, 0.2f}, {13, 1.0f}, {14, 0.8f}, {15, 1.0f}, {16, 1.0f},
      {17, 0.8f}, {18, 1.0f}, {19, 1.0f}, {20, 1.0f}, {21, 1.0f}, {22, 1.0f}, {23, 1.0f}};
  for (int i = 0; i < drop_table_size; ++i) {
    EXPECT_EQ(drop_table[i].kind, expected[i].kind) << i;
    EXPECT_FLOAT_EQ(drop_table[i].acceptance, expected[i].acceptance) << i;
  }
}

}  // namespace
}  // namespace krel::play
