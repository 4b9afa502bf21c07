/*
 * Builds an arena from a level and steps it at sixty updates a second until its bricks are gone or
 * the time limit is reached. Each step first serves a ball if none is in play, releases held balls
 * and aims the bat, then advances the clock and updates the arena. The scene has to be built
 * before the bat, because the rail is found from the arena's walls. The tallies kept along the way
 * become the returned play_result.
 */
#include "tools/level_tool/level_play.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "game/level/scene/level_scene.h"
#include "game/level/setup/bat_rail.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/common/game_record.h"
#include "game/play/common/sound_slots.h"
#include "port/crt.h"

namespace krel::level_check {

namespace {

constexpr double step_seconds = 1.0 / 60.0;
constexpr float serve_speed = 10.0f;

// The stamp counts 2^32 units to a second, so 0.5 s becomes 2147483648.
time_stamp at_seconds(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

}  // namespace

play_result autoplay(const level_data& level, const play::brick_class_map& classes, unsigned seed,
                     double most_seconds) {
  port::srand(seed);
  // The arena is handed pointers to these two, so they are declared before it and destroyed after
  // it.
  play::sound_slots slots;
  play::game_record record;
  play::arena_context context;
  context.slots = &slots;
  context.game = &record;
  play::arena field(context);
  level_build_context scene;
  scene.level = &level;
  build_level_scene(scene, classes, field);
  const bat_rail rail = find_bat_rail(field.walls);
  field.player_bat = std::make_shared<play::bat>(rail.left_end, rail.right_end, play::bat_model{}, field.now);
  field.player_bat->position = 0.5f;
  field.start(0);

  play_result out;
  out.bricks = int(field.bricks.size());
  const auto type = std::make_shared<const play::ball_type>();
  const camera_matrices camera{};
  double clock = 0.0, last_hit = 0.0;
  int destroyed = 0;
  for (int frame = 0; clock < most_seconds && !field.bricks.empty(); ++frame) {
    play::bat& bat = *field.player_bat;
    if (field.balls.empty()) {
      const float a = random_float(0.7853982f) - 0.3926991f;
      auto b = std::make_shared<play::ball>(
          play::vec2{bat.centre().x, bat.centre().z + bat.half_depth + 0.41f},
          play::vec2{std::sin(a), std::cos(a)}, serve_speed, type, nullptr);
      field.add_ball(b);
      out.balls_served += 1;
    }
    if (!bat.held.empty()) bat.release_held_balls();
    const play::ball* lowest = nullptr;
    for (const auto& p : field.balls)
      if (lowest == nullptr || p->position.y < lowest->position.y) lowest = p.get();
    if (lowest != nullptr) {
      // Within the bat's half length, so it always meets the ball.
      const float offset = 0.8f * bat.half_length * std::sin(float(frame) * 0.013f);
      // The bat's centre can only travel between points half a bat in from each rail end. With
      // ends at -5 and 5 and a half length of 1 the span is 8, and a target x of 3 gives (3 + 4) /
      // 8 = 0.875.
      const float span = (bat.right_end.x - bat.half_length) - (bat.left_end.x + bat.half_length);
      const float want = (lowest->position.x + offset - (bat.left_end.x + bat.half_length)) / span;
      bat.position = std::clamp(want, 0.0f, 1.0f);
    }
    clock += step_seconds;
    field.update(camera, at_seconds(clock));
    if (field.bricks_destroyed != destroyed) {
      destroyed = field.bricks_destroyed;
      last_hit = clock;
    }
    out.longest_quiet = std::max(out.longest_quiet, clock - last_hit);
  }
  out.bricks_left = int(field.bricks.size());
  if (field.bricks.empty()) out.cleared_after = clock;
  return out;
}

}  // namespace krel::level_check
