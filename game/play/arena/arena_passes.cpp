// Each ball's passes of a frame: up to four swept moves against the bat,
// then the bricks, walls and guard band.
#include <cmath>

#include "engine/core/math_wrappers.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/common/sound_slots.h"

namespace krel::play {

namespace {

// Moves one ball through the time of a frame. run_ball_passes sweeps it against the bat through
// collide_ball_with_bat, then against the collision world, moves it to the contact and repeats
// with the time left. Brick contacts are queued through queue_hit and lost balls noted in lost_;
// arena::update settles both once the balls have moved. The world must be built and now set for
// the frame before the first ball runs.
constexpr int k_passes = 4;
constexpr float k_arena_limit = 100.0f;

bool finite2(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A ball only sweeps with a usable motion: a direction of a zero or broken
// vector would make every sweep NaN.
bool can_sweep(const ball& b) {
  return std::isfinite(b.speed) && b.speed > 0.0f && finite2(b.direction) &&
         (b.direction.x != 0.0f || b.direction.y != 0.0f) && finite2(b.position);
}

}  // namespace

// Needs a bat; run_ball_passes checks player_bat first. What becomes of the ball is left to the
// bat's on_ball_contact, which gets the contact point and the unit normal.
bool arena::collide_ball_with_bat(const std::shared_ptr<ball>& b, float& remaining) {
  bat& bt = *player_bat;
  sweep_result r;
  if (!sweep_circle_box(bt.box(), b->shape(), b->direction, b->speed, remaining, r)) return false;
  remaining -= r.time;
  // The point lies 0.001 further up the field than the exact contact: from y 5 with velocity -20
  // and time 0.1 it is 3.001.
  const vec2 contact{b->position.x + r.velocity.x * r.time, b->position.y + r.velocity.y * r.time + 0.001f};
  vec2 n;
  normalize2(n, r.normal);
  bt.on_ball_contact(b, contact, n);
  if (slots != nullptr) slots->queue(4, bt.magnet() ? sounds.attach : sounds.bounce_bat);
  return true;
}

void arena::run_ball_passes(const std::shared_ptr<ball>& bp, float dt) {
  ball& b = *bp;
  float remaining = dt;
  int passes = k_passes;
  bool lost_now = false;
  while (b.moving && can_sweep(b)) {
    passes -= 1;
    // Taken before any reflection, so a brick is pushed the way the ball came in.
    const vec2 velocity{b.speed * b.direction.x, b.speed * b.direction.y};

    if (player_bat && collide_ball_with_bat(bp, remaining)) {
      // A magnetic bat ends the ball's passes; otherwise the ball goes on with the time left after
      // the contact.
      if (player_bat->magnet()) break;
    } else {
      // The bat was tested first, so a ball that is below it and not rising has missed it.
      // lost_now keeps the check after the loop from entering the ball a second time.
      if (player_bat && b.position.y < player_bat->line_z() - player_bat->half_depth && b.direction.y <= 0.0f) {
        b.start_lost_effect(now);
        lost_.push_back(bp);
        lost_now = true;
        break;
      }
      if (!world_.sweep(b.shape(), b.direction, b.speed, remaining, sweep_mode::earliest)) {
        b.position.x += b.direction.x * b.speed * remaining;
        b.position.y += b.direction.y * b.speed * remaining;
        break;
      }
      const collision_shape& hit = world_.result();
      const float t_hit = world_.result_time();
      const vec2 n = world_.result_normal();
      const vec2 v = world_.result_velocity();
      const bool wall = hit.kind == shape_kind::wall;
      if (wall) {
        if (guard_band_count != 0 && hit.tag == collision_world::guard_band_tag) add_guard_band(-1);
        if (std::fabs(b.direction.x) >= 0.99f) {
          const float len = std::sqrt(1.09f);
          b.direction = {1.0f / len, -0.3f / len};
        }
        if (slots != nullptr) slots->queue(2, sounds.bounce_border);
      }
      // An acid ball flies straight on through bricks, but walls still reflect it.
      if (b.acid && !wall) {
        b.position.x += v.x * t_hit;
        b.position.y += v.y * t_hit;
      } else {
        const float nl = std::sqrt(n.x * n.x + n.y * n.y);
        // The step of 0.0001 along the normal keeps the next sweep from starting in contact with
        // the same shape. Dividing by nl makes the step independent of the normal's length.
        b.position.x += v.x * t_hit + 0.0001f * n.x / nl;
        b.position.y += v.y * t_hit + 0.0001f * n.y / nl;
        vec2 r;
        reflect2(r, b.direction, n);
        normalize2(b.direction, r);
      }
      if (hit.kind == shape_kind::brick) {
        brick* target = hit.brick_ref;
        queue_hit(target, velocity, hit_by_ball);
        // Without this an acid ball, still heading into the brick, would meet it again in its next
        // pass.
        world_.disable(world_.result_index());
        if (b.explosive) {
          const circle blast{target->box2().centre.x, target->box2().centre.y, 3.5f * b.radius};
          if (world_.sweep(blast, b.direction, 1.0f, 1.0f, sweep_mode::collect)) {
            for (const collision_shape* s : world_.hit_list()) {
              if (s->kind != shape_kind::brick) continue;
              const vec2 bc{(s->bounds.min_x + s->bounds.max_x) / 2.0f, (s->bounds.min_z + s->bounds.max_z) / 2.0f};
              const vec2 d{bc.x - blast.x, bc.y - blast.z};
              const float dl = std::sqrt(d.x * d.x + d.y * d.y);
              // Neighbours are pushed away from the blast centre at unit length: an offset of (3,
              // 4) gives (0.6, 0.8). At almost no distance there is no direction to take, so the
              // ball's velocity stands in.
              const vec2 push = dl < 0.001f ? velocity : vec2{d.x / dl, d.y / dl};
              if (particles != nullptr) {
                particle_handle spark = particles->create(L"expl_hit", now);
                D3DXMATRIX at;
                D3DXMatrixTranslation(&at, s->brick_ref->world()._41, s->brick_ref->world()._42,
                                      s->brick_ref->world()._43);
                spark.set_transform(at);
                hold_effect_instance(spark);
              }
              queue_hit(s->brick_ref, push, hit_by_other);
              world_.disable(world_.index_of(s));
            }
          }
        }
      }
      remaining -= t_hit;
    }
    // Written as a negation so that a NaN in remaining also ends the loop.
    if (!(remaining > 0.0001f && passes > 0)) break;
  }

  if (!lost_now) {
    // A ball whose motion broke can never come back into play either.
    const bool broken = !std::isfinite(b.speed) || !finite2(b.direction) || !finite2(b.position);
    const bool outside =
        broken || std::fabs(b.position.x) > k_arena_limit || std::fabs(b.position.y) > k_arena_limit;
    // A lost_state other than 0 means the loss has already begun, so the ball is not entered
    // again.
    if (outside && b.lost_state == 0) {
      b.start_lost_effect(now);
      lost_.push_back(bp);
    }
  }
  b.update_visuals(now);
}

}  // namespace krel::play
