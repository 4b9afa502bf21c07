// The per-frame step of the arena.
#include <algorithm>
#include <cmath>

#include "engine/core/log/log.h"
#include "game/play/arena/arena.h"
#include "game/play/arena/drop_rule.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/create_bonus.h"
#include "game/play/common/game_record.h"
#include "game/play/common/sound_slots.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

namespace {

// Steps the arena by one frame. update sets the frame number and the clock, then runs bricks,
// collision world, effects, shots, carriers, bat and balls in that order. Shots and balls sweep a
// world built after the bricks have moved. Destroyed bricks and lost balls are collected in hits_
// and lost_ and settled near the end, so the lists do not change under the sweeps. Score gathers
// in score_delta_ and is booked once per frame.
float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(elapsed_seconds(from, to)); }

void queue_sound(sound_slots* slots, int slot, const sound_handle& s) {
  if (slots != nullptr) slots->queue(slot, s);
}

}  // namespace

bool arena::queue_hit(brick* b, vec2 push, int source) {
  // One hit per brick and frame: the first one queued is the one that counts.
  if (b->hit_mark == frame_) return false;
  // The mark is the frame number, so raising frame_ in update makes the marks of all bricks stale
  // without a reset loop.
  b->hit_mark = frame_;
  return hits_.push_back({b, push, source});
}

void arena::start_falling(brick& b) {
  b.falling = true;
  b.fall_pending = false;
  b.fall_start_time = now;
}

// Steps falls already under way, and only afterwards starts those whose delay has run out.
// Collecting them in starting_ first means a release cannot alter bricks in the middle of the
// walk.
void arena::step_bricks(time_stamp t) {
  starting_.clear();
  for (const auto& bp : bricks) {
    brick& b = *bp;
    b.update(t);
    if (b.fall_pending && t >= b.fall_pending_time) starting_.push_back(&b);
    if (!b.falling) continue;
    const float s = seconds_between(b.fall_start_time, t);
    float h = b.base_height() - 0.2f * s - 0.3f * s * s;
    for (const auto& rp : bricks) {
      brick& r = *rp;
      if (&r == &b) continue;
      // A brick can catch this one if its top lies between the old base and the new height,
      // however long the step was. Falling from 2.0 to 1.5, a top at 1.8 raises h to 1.8, and
      // lower tops no longer match.
      if (!(r.top() <= b.base_height() && r.top() >= h)) continue;
      if (!boxes_overlap(r.box2(), b.box2())) continue;
      h = r.top();
      b.fall_pending = false;
      // On a resting brick the fall ends. On one that is itself falling, this brick keeps falling,
      // with its clock restarted from the contact.
      if (!r.falling) {
        b.falling = false;
        break;
      }
      b.fall_start_time = t;
    }
    if (h <= 0.0f) {
      h = 0.0f;
      b.falling = false;
      b.fall_pending = false;
    }
    b.set_base_height(h);
  }
  for (brick* b : starting_) {
    start_falling(*b);
    release_bricks_above(*b);
  }
}

void arena::build_world() {
  world_.clear();
  for (const auto& b : bricks) {
    // Only bricks on the floor collide; stacked ones get index -1 and join the world once they
    // have come down.
    b->shape_index = b->base_height() <= 0.01f ? world_.add_brick(b->box2(), b.get()) : -1;
  }
  for (std::size_t i = 0; i < walls.size(); ++i) world_.add_box(walls[i], static_cast<int>(i));
  // The guard band spans the bat's way from left_end to right_end, at the bat's lower edge. With
  // ends at -10 and 10 it is centred on 0 with a half width of 10. Its own tag tells it from the
  // walls, which carry their index.
  if (guard_band_count != 0 && player_bat) {
    const bat& bt = *player_bat;
    const oriented_box band = oriented_box::axis_aligned(
        {(bt.left_end.x + bt.right_end.x) / 2.0f, bt.line_z() - bt.half_depth}, (bt.right_end.x - bt.left_end.x) / 2.0f,
        0.1f);
    world_.add_box(band, collision_world::guard_band_tag);
  }
}

void arena::step_projectiles(time_stamp t) {
  std::vector<const collision_shape*> touched;
  for (auto it = projectiles.begin(); it != projectiles.end();) {
    projectile& p = **it;
    const projectile_type& type = *p.type;
    bool ended = false;
    // The sweep covers the way ahead in this frame; the shot itself moves later, in p.update.
    // Shots of another geom_type are only updated here.
    if (type.geom_type == 0 &&
        world_.sweep({p.position.x, p.position.y, type.radius}, {0.0f, 1.0f}, type.speed, dt_, sweep_mode::collect)) {
      // Sorted in a copy by lower edge, because a shot flies up the field and must spend its
      // strength on the nearest bricks first.
      touched = world_.hit_list();
      std::stable_sort(touched.begin(), touched.end(), [](const collision_shape* a, const collision_shape* b) {
        return a->bounds.min_z < b->bounds.min_z;
      });
      for (const collision_shape* s : touched) {
        if (s->kind == shape_kind::wall) {
          // The guard band lets shots through; other walls end them.
          if (s->tag != collision_world::guard_band_tag) ended = true;
          continue;
        }
        if (s->kind != shape_kind::brick) continue;
        brick& b = *s->brick_ref;
        // Damage stops at zero: 3 hits left and damage 2 leave 1 and only a sound, and the next
        // such shot leaves 0 and queues the brick.
        b.set_hits_left(std::max(0, b.hits_left() - type.damage));
        if (b.hits_left() > 0) {
          queue_sound(slots, 1, b.hit_sound);
        } else {
          projectile_destroyed_brick = true;
          queue_hit(&b, {0.0f, 1.0f}, hit_by_projectile);
          // Takes the brick out of the world, so that later shots and the balls of this frame do
          // not meet it again.
          world_.disable(world_.index_of(s));
        }
        // Counts the bricks a shot may still strike: with 2 it passes the first and ends at the
        // second. A shot that starts at 0 has no such limit.
        if (p.strength_left > 0) {
          p.strength_left -= 1;
          if (p.strength_left == 0) {
            ended = true;
            break;
          }
        }
      }
    }
    if (ended) {
      it = projectiles.erase(it);
    } else {
      p.update(t);
      ++it;
    }
  }
}

void arena::update(const camera_matrices& camera, time_stamp t) {
  ++frame_;
  projectile_destroyed_brick = false;
  // Must be read before now is overwritten, or the step would be zero.
  dt_ = seconds_between(now, t);
  now = t;
  hits_.clear();
  lost_.clear();

  step_bricks(t);
  build_world();

  for (auto it = effects.begin(); it != effects.end();) {
    bonus_effect& e = **it;
    e.update(camera, t);
    if (e.is_finished()) {
      // A finished effect is switched off before it leaves the list, with no successor to hand
      // over to.
      e.activate(t, false, nullptr);
      it = effects.erase(it);
    } else {
      ++it;
    }
  }

  step_projectiles(t);

  // Carriers are tested against the bat where it stood after the last frame; the balls below meet
  // it after its move.
  step_carriers(camera, t);

  if (player_bat) player_bat->update(t);

  for (const auto& b : balls) run_ball_passes(b, dt_);

  for (auto it = finished_bricks.begin(); it != finished_bricks.end();) {
    (*it)->update(t);
    it = (*it)->finished ? finished_bricks.erase(it) : std::next(it);
  }

  for (auto it = lost_balls.begin(); it != lost_balls.end();) {
    ball& b = **it;
    // Lost balls drift on without collisions. One with a broken motion stays put, but its visuals
    // still advance so that it can reach the state that removes it.
    if (std::isfinite(b.speed) && std::isfinite(b.direction.x) && std::isfinite(b.direction.y)) {
      b.position.x += b.speed * b.direction.x * dt_;
      b.position.y += b.speed * b.direction.y * dt_;
    }
    b.update_visuals(t);
    it = b.lost_state >= 2 ? lost_balls.erase(it) : std::next(it);
  }

  // Hits asked for from outside the step join last, so a contact made in this frame takes
  // precedence. Bricks already hit are passed over.
  for (const pending_hit& h : pending_hits) {
    if (h.target != nullptr && !h.target->is_hit) queue_hit(h.target, h.push, hit_by_other);
  }
  pending_hits.clear();

  resolve_hits();

  for (std::size_t i = 0; i < lost_.size(); ++i) {
    // The copy keeps the ball alive between leaving one list and joining the other.
    const std::shared_ptr<ball> b = lost_[i];
    balls.remove(b);
    lost_balls.push_back(b);
    // Only the final entry can count as last, and only if no ball is left in play. Two balls lost
    // together as the last ones give gone, then lost.
    const bool last = i + 1 == lost_.size() && balls.empty();
    queue_sound(slots, 3, last ? sounds.lost : sounds.gone);
  }
  lost_.clear();

  pickup_texts.remove_if([&](const pickup_text& p) { return seconds_between(p.when, t) > 1.2f; });

  if (score_delta_ != 0 && game != nullptr) {
    game->score += score_delta_ * difficulty_table[std::clamp(difficulty, 0, 2)].score_multiplier;
    if (game->score < 0) game->score = 0;
  }
  // Cleared even without a game record, so the changes do not pile up.
  score_delta_ = 0;

  // With the last brick gone the balls stop, even while finished_bricks still play out.
  if (bricks.empty())
    for (const auto& b : balls) b->moving = false;
}

void arena::step_carriers(const camera_matrices& camera, time_stamp t) {
  for (auto it = carriers.begin(); it != carriers.end();) {
    bonus_carrier& d = **it;
    if (d.fading) {
      d.update(t, walls);
      it = seconds_between(d.fade_start_time, t) > carrier_fade_seconds ? carriers.erase(it) : std::next(it);
      continue;
    }
    if (player_bat) {
      const D3DXVECTOR3 c = player_bat->centre();
      const oriented_box catch_box = oriented_box::axis_aligned({c.x, c.z - 1.0f}, player_bat->half_length, 1.0f);
      if (d.hits(t, catch_box)) {
        // Keeps the carrier alive after its list entry is erased, as its effect and visual are
        // still needed.
        const std::shared_ptr<bonus_carrier> caught = *it;
        it = carriers.erase(it);
        if (caught->effect())
          pick_up(camera, caught->effect(),
                  {caught->visual->pick_up_sound, caught->visual->score, caught->visual->name, is_score_blob(*caught)});
        continue;
      }
    }
    d.update(t, walls);
    const float line = player_bat ? player_bat->line_z() - player_bat->half_depth - 1.0f : 0.0f;
    if (d.position.y < line) {
      // A carrier that starts fading stays in the list; the branch at the top of the loop removes
      // it once its fade time is over.
      d.start_fading();
    } else if (d.position.y < d.nearest_z - 0.05f) {
      // Only progress of more than 0.05 restarts the stall clock: from 4.00, a carrier at 3.97
      // still counts as stalled and one at 3.94 does not.
      d.nearest_z = d.position.y;
      d.nearer_since = t;
    } else if (seconds_between(d.nearer_since, t) > carrier_stall_seconds) {
      d.start_fading();
    }
    ++it;
  }
}

void arena::drop_carrier(int kind, const pending_hit& h) {
  const std::shared_ptr<bonus_carrier> c = create_bonus(*this, kind, now, h.target->box2().centre);
  // With no carrier made, last_drop_time stays, so the drop rule sees the waiting time go on
  // growing.
  if (!c) return;
  last_drop_time = now;
  vec2 push = h.push;
  const float len = std::sqrt(push.x * push.x + push.y * push.y);
  // Limits the speed to 10 and keeps the direction: (12, 16) has length 20 and becomes (6, 8).
  if (len > 10.0f) push *= 10.0f / len;
  c->velocity = push;
  // Both times are set before the first update, so the carrier does not step over time from before
  // it existed.
  c->creation_time = now;
  c->last_update_time = now;
  c->update(now, walls);
  if (c->visual->spawn_sound.valid()) queue_sound(slots, 9, c->visual->spawn_sound);
  add_bonus_carrier(c);
}

void arena::pick_up(const camera_matrices& camera, const std::shared_ptr<bonus_effect>& n,
                    const pickup_details& d) {
  queue_sound(slots, d.is_blob ? 7 : 6, d.sound);
  score_delta_ += d.score;
  const int mask = n->displaced();
  std::shared_ptr<bonus_effect> predecessor;
  for (auto it = effects.begin(); it != effects.end();) {
    const std::shared_ptr<bonus_effect> a = *it;
    const int group = a->group();
    // Groups and masks are bit sets: mask 0x6 displaces group 0x4 and leaves group 0x1 running.
    if ((group & mask) == 0) {
      ++it;
      continue;
    }
    const bool same = group == n->group();
    a->activate(now, false, same ? n.get() : nullptr);
    // Holds the displaced effect past its erasure, so that the new one can still be given it on
    // activation.
    if (same) predecessor = a;
    it = effects.erase(it);
    KREL_LOG(log_game(), "bonus-effect: 0x" << std::hex << group << std::dec << " removed");
  }
  n->start(now);
  if (d.is_blob) {
    blobs_caught += 1;
  } else if (others_caught < others_dropped) {
    others_caught += 1;
  }
  vec2 at{0.0f, 0.0f};
  if (player_bat) at = {player_bat->centre().x, player_bat->centre().z};
  pickup_texts.push_back({d.name, now, at.x, at.y, d.is_blob});
  if ((n->flags() & bonus_effect::flag_activate_on_pick_up) != 0) n->activate(now, true, predecessor.get());
  n->update(camera, now);
  effects.push_back(n);
}

void arena::resolve_hits() {
  // Ordering by serial makes the drops of a frame independent of the order in which sweeps found
  // the bricks, and puts hits on one brick side by side for the check below.
  std::stable_sort(hits_.begin(), hits_.end(),
                   [](const pending_hit& a, const pending_hit& b) { return a.target->serial < b.target->serial; });
  for (std::size_t i = 0; i < hits_.size(); ++i) {
    const pending_hit& h = hits_[i];
    if (i > 0 && hits_[i - 1].target == h.target) continue;
    brick& b = *h.target;
    b.hit(now);
    const auto it = std::find_if(bricks.begin(), bricks.end(), [&](const auto& p) { return p.get() == &b; });
    // Splicing moves the list node, so b stays valid. It also takes the brick out of bricks before
    // the search below for those that rested on it.
    if (it != bricks.end()) finished_bricks.splice(finished_bricks.end(), bricks, it);
    bricks_destroyed += 1;
    if (h.source == hit_by_ball) bricks_destroyed_by_balls += 1;

    // A brick without a class counts as score 1. If an earlier brick of the same frame dropped a
    // carrier, the time passed here is 0.
    const int kind = choose_drop_kind(b.cls ? b.cls->score : 1, seconds_between(last_drop_time, now),
                                      static_cast<int>(balls.size()));
    drops.push_back(kind);
    drop_carrier(kind, h);

    const float top = b.top();
    for (const auto& qp : bricks) {
      brick& q = *qp;
      if (!boxes_overlap(q.box2(), b.box2())) continue;
      // Only bricks standing directly on the removed one are released here: with its top at 1.0, a
      // base at 1.005 falls and one at 1.5 does not. release_bricks_above sees to those higher up.
      if (std::fabs(q.base_height() - top) > 0.01f) continue;
      start_falling(q);
      release_bricks_above(q);
    }
  }
  hits_.clear();
}

}  // namespace krel::play
