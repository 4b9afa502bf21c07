#pragma once
// A play field built in code: the game's own arena_config.sp mounted from
// the content folder, bricks of chosen classes, walls round a field and a
// bat on its track. Nothing draws and nothing plays a sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/testing/vfs_fixture.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bricks/brick.h"
#include "game/play/common/game_record.h"
#include "game/play/common/sound_slots.h"

namespace krel::play::testing {

inline time_stamp seconds(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

inline std::shared_ptr<brick_class> make_class(int resistance = 1, int score = 5) {
  auto c = std::make_shared<brick_class>();
  c->resistance = resistance;
  c->score = score;
  return c;
}

// A 2 x 1 x 1 block (half sizes 1, 0.5, 0.5) standing at (x, z).
inline std::shared_ptr<brick> make_brick(float x, float z, std::shared_ptr<const brick_class> cls = make_class(),
                                         sound_slots* slots = nullptr, float half_x = 1.0f, float half_z = 0.5f) {
  brick_placement p;
  p.box.half = {half_x, 0.5f, half_z};
  p.box.centre = {0.0f, 0.5f, 0.0f};
  D3DXMatrixTranslation(&p.placement, x, 0.0f, z);
  p.cls = std::move(cls);
  auto b = std::make_shared<static_brick>(p, nullptr, slots);
  b->self = b;
  return b;
}

// Fake cache entries so tests can tell queued sounds apart by name.
struct named_sounds {
  resource_entry<sound> bounce_bat{{0, L"sound/ball_bounce_bat"}, nullptr};
  resource_entry<sound> bounce_border{{0, L"sound/ball_bounce_border"}, nullptr};
  resource_entry<sound> lost{{0, L"sound/ball_lost"}, nullptr};
  resource_entry<sound> attach{{0, L"sound/ball_attach"}, nullptr};
  resource_entry<sound> gone{{0, L"sound/ball_gone"}, nullptr};

  void install(arena& a) {
    a.sounds = {sound_handle(&bounce_bat), sound_handle(&bounce_border), sound_handle(&lost), sound_handle(&attach),
                sound_handle(&gone)};
  }
};

inline std::wstring slot_name(const sound_slots& s, int slot) {
  const sound_handle h = s.pending(slot);
  return h.valid() ? h.key().name : std::wstring();
}

// A field from x -10 to 10 and z 0 to 30, open on the bat side (z = 0),
// with the bat's track at z = 1.5.
class play_fixture : public krel::testing::vfs_fixture {
 protected:
  play_fixture() : vfs_fixture(KREL_SOURCE_DIR "/content/config", "/play_config") {}

  void SetUp() override {
    vfs_fixture::SetUp();
    make_field();
  }

  // A fresh arena (tests with a table of cases start each row on one).
  virtual void make_field() {
    slots = sound_slots{};
    arena_context c;
    c.slots = &slots;
    c.game = &record;
    c.difficulty = difficulty;
    c.config_folder = L"play_config/";
    field = std::make_unique<arena>(c);
    sounds.install(*field);
    // Left, right and far walls, each one unit thick outside the field.
    field->walls.push_back(oriented_box::axis_aligned({-10.5f, 15.0f}, 0.5f, 16.0f));
    field->walls.push_back(oriented_box::axis_aligned({10.5f, 15.0f}, 0.5f, 16.0f));
    field->walls.push_back(oriented_box::axis_aligned({0.0f, 30.5f}, 11.0f, 0.5f));
  }

  void add_bat(float position = 0.5f) {
    field->player_bat = std::make_shared<bat>(D3DXVECTOR3{-10.0f, 0.0f, 1.5f}, D3DXVECTOR3{10.0f, 0.0f, 1.5f},
                                              bat_model{}, field->now);
    field->player_bat->position = position;
  }

  std::shared_ptr<ball> add_ball(vec2 pos, vec2 dir, float speed) {
    auto b = std::make_shared<ball>(pos, dir, speed, type, nullptr);
    field->add_ball(b);
    return b;
  }

  // One step of dt seconds after the last.
  void step(double dt) {
    clock += dt;
    field->update(camera, seconds(clock));
  }

  int difficulty = 0;
  double clock = 0.0;
  sound_slots slots;
  game_record record;
  named_sounds sounds;
  camera_matrices camera{};
  std::shared_ptr<const ball_type> type = std::make_shared<ball_type>();
  std::unique_ptr<arena> field;
};

}  // namespace krel::play::testing
