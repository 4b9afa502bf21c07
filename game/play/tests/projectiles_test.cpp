/*
 * Drives shots through a built field and checks where they stop, what they hit and what they leave
 * behind, then tests a projectile's motion and the reading of its settings without an arena. The
 * fixture's helpers make a shot type, launch a shot and stand bricks in its path; step then moves
 * the field on, and the tests read bricks, counters and sound slots. At speed 40 a step of 0.2 s
 * carries a shot 8 units, which fixes the distances used.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/props/props_loader.h"
#include "engine/core/testing/log_capture.h"
#include "game/play/projectiles/projectile.h"
#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::make_class;
using testing::seconds;
using testing::slot_name;

class projectiles : public testing::play_fixture {
 protected:
  // Strength is how many bricks a shot may touch, with 0 for no limit; geom 0 is the circle, which
  // collides.
  std::shared_ptr<projectile_type> type_of(int strength, int damage = 1, int geom = 0) {
    auto t = std::make_shared<projectile_type>();
    t->geom_type = geom;
    t->radius = 0.2f;
    t->speed = 40.0f;
    t->strength = strength;
    t->damage = damage;
    return t;
  }
  // Started at the field's present time, so the first update counts from the launch. The shot is
  // returned even when the field refuses it.
  std::shared_ptr<projectile> fire(std::shared_ptr<projectile_type> t, vec2 at) {
    auto p = std::make_shared<projectile>(t, at, nullptr);
    p->start(field->now);
    field->add_projectile(p);
    return p;
  }
  // Three bricks in a column up the field at z 10, 12 and 14, and one that
  // keeps the level from being cleared.
  void column(int resistance = 1) {
    for (float z : {10.0f, 12.0f, 14.0f}) {
      column_.push_back(make_brick(0, z, make_class(resistance)));
      field->bricks.push_back(column_.back());
    }
    field->bricks.push_back(make_brick(8, 28));
  }
  // Shared with the field, so a brick can still be asked for is_hit after it has left
  // field->bricks.
  std::vector<std::shared_ptr<brick>> column_;
};

TEST_F(projectiles, strength_limits_the_bricks_one_shot_touches) {
  struct row {
    int strength;
    int destroyed;
    bool flying;
  };
  const row rows[] = {{2, 2, false}, {0, 3, true}, {1, 1, false}};
  for (const row& r : rows) {
    make_field();
    // column() appends, so without this, indexes 0 to 2 would still be the last row's bricks.
    column_.clear();
    column();
    field->start(0);
    fire(type_of(r.strength), {0.0f, 8.0f});
    step(0.2);  // 8 units: past all three
    EXPECT_EQ(field->bricks_destroyed, r.destroyed) << r.strength;
    EXPECT_TRUE(field->projectile_destroyed_brick) << r.strength;
    EXPECT_EQ(!field->projectiles.empty(), r.flying) << r.strength;
    // Destroyed from the nearest up.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(column_[i]->is_hit, i < r.destroyed) << r.strength << " " << i;
  }
}

TEST_F(projectiles, a_brick_left_standing_plays_its_hit_sound_and_releases_nothing) {
  column(3);
  resource_entry<sound> clink{{0, L"sound/brick_metal_hit"}, nullptr};
  column_[0]->hit_sound = sound_handle(&clink);
  field->start(0);
  // Damage 2 against resistance 3 leaves one hit, so the brick stands, and strength 1 ends the
  // shot there.
  fire(type_of(1, 2), {0.0f, 8.0f});
  step(0.2);
  EXPECT_EQ(column_[0]->hits_left(), 1);
  EXPECT_FALSE(column_[0]->is_hit);
  EXPECT_EQ(field->bricks_destroyed, 0);
  EXPECT_TRUE(field->drops.empty());
  EXPECT_FALSE(field->projectile_destroyed_brick);
  EXPECT_EQ(slot_name(slots, 1), L"sound/brick_metal_hit");
  EXPECT_TRUE(field->projectiles.empty());  // its one touch is spent
}

TEST_F(projectiles, walls_end_shots_and_the_guard_band_does_not) {
  field->bricks.push_back(make_brick(8, 28));
  add_bat(0.0f);
  field->add_guard_band(1);
  field->start(0);
  auto through_band = fire(type_of(0), {5.0f, 1.0f});  // starts on the band
  auto at_wall = fire(type_of(0), {0.0f, 29.0f});      // the far wall is at 30
  // 0.05 s is 2 units: the band shot goes from 1 to 3, while the other would reach 31, past the
  // wall.
  step(0.05);
  ASSERT_EQ(field->projectiles.size(), 1u);
  EXPECT_EQ(field->projectiles.front(), through_band);
  EXPECT_NEAR(through_band->position.y, 3.0f, 1e-4f);
}

TEST_F(projectiles, a_shot_that_is_not_a_circle_stays_and_never_collides) {
  column();
  field->start(0);
  auto p = fire(type_of(1, 1, 1), {0.0f, 10.0f});  // inside the first brick
  step(0.2);
  EXPECT_EQ(field->bricks_destroyed, 0);
  EXPECT_EQ(p->position.y, 10.0f);
  EXPECT_EQ(field->projectiles.size(), 1u);
}

TEST_F(projectiles, the_65th_shot_is_refused) {
  log_capture log;
  auto t = type_of(0);
  // No step runs between shots, so none can leave and the count alone causes the refusal.
  for (int i = 0; i < 65; ++i) fire(t, {0.0f, 2.0f});
  EXPECT_EQ(field->projectiles.size(), 64u);
  EXPECT_TRUE(log.has("game", "Too many projectiles"));
}

TEST(projectile, moves_by_the_time_since_its_last_update) {
  auto t = std::make_shared<projectile_type>();
  t->speed = 10.0f;
  projectile p(t, {1.0f, 2.0f}, nullptr);
  p.start(seconds(5.0));
  // Half a second at speed 10 adds 5, from 2 to 7. Giving the same time again adds nothing, since
  // update measures from its own last call.
  p.update(seconds(5.5));
  EXPECT_FLOAT_EQ(p.position.y, 7.0f);
  p.update(seconds(5.5));
  EXPECT_FLOAT_EQ(p.position.y, 7.0f);
  EXPECT_EQ(p.position.x, 1.0f);
  EXPECT_EQ(p.world_matrix()._42, 0.5f);
}

TEST(projectile_config, sections_of_the_game_file_and_defaults) {
  krel::testing::default_openers openers;
  krel::testing::vfs_mount mount;
  ASSERT_TRUE(mount.mount(KREL_SOURCE_DIR "/content/config", "/shot_config"));
  props::props_holder file = props::load_stream(L"shot_config/projectile_config.sp");
  ASSERT_TRUE(file);
  projectile_config minigun, missing;
  read_projectile_section(*file, L"minigun", minigun);
  read_projectile_section(*file, L"nothing", missing);
  EXPECT_EQ(minigun.autofire_interval, 90);
  EXPECT_EQ(minigun.effect, L"shot_minigun");
  EXPECT_EQ(missing.radius, 0.5f);
  EXPECT_EQ(missing.strength, 1);
  EXPECT_EQ(missing.size[1], 10.0f);
  EXPECT_EQ(missing.effect_orient[3], 1.0f);

  projectile_type t;
  projectile_type::load(t, minigun, nullptr, nullptr);
  EXPECT_TRUE(t.autofire);
  EXPECT_EQ(t.autofire_interval, ms_to_time(90));
  // Loading into the same t again shows that load clears the autofire left by the minigun.
  projectile_type::load(t, missing, nullptr, nullptr);
  EXPECT_FALSE(t.autofire);
  EXPECT_EQ(t.autofire_interval, 0);
}

}  // namespace
}  // namespace krel::play
