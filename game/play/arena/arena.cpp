/*
 * Holds the things of a level in play and the rules that tie them together. The constructor loads
 * the configuration and throws when a file is missing. Bricks and scene items are added
 * afterwards, stack_bricks gives the bricks their heights, and start sets the clock, sorts the
 * items and links covers to bricks. start must therefore run once bricks and items are in place.
 * While playing, release_bricks_above marks what rested on a brick to fall.
 */
#include "game/play/arena/arena.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

namespace {

// 0.15 s: how long a brick waits on a brick that fell away beneath it.
constexpr time_stamp k_fall_delay = static_cast<time_stamp>(0.15 * 4294967296.0);

// Smaller layer first; equal layers: the larger m33 first.
bool scene_item_less(const std::unique_ptr<arena_render_item>& a, const std::unique_ptr<arena_render_item>& b) {
  if (a->layer != b->layer) return a->layer < b->layer;
  return a->world._33 > b->world._33;
}

// Footprint of a unit square in the x-z plane. Rows one and three are the images of the x and z
// axes and their lengths are the full sides, so a scale of 2 gives a half size of 1. Neither row
// may be zero, since both lengths are divisors.
oriented_box box_of_unit_square(const D3DXMATRIX& m) {
  oriented_box box;
  box.centre = {m._41, m._43};
  const float lu = std::sqrt(m._11 * m._11 + m._13 * m._13);
  const float lv = std::sqrt(m._31 * m._31 + m._33 * m._33);
  box.u = {m._11 / lu, m._13 / lu};
  box.v = {m._31 / lv, m._33 / lv};
  box.half_u = lu / 2.0f;
  box.half_v = lv / 2.0f;
  return box;
}

}  // namespace

arena::arena(const arena_context& c)
    : materials(c.materials),
      resources(c.resources),
      device(c.device),
      particles(c.particles),
      slots(c.slots),
      game(c.game),
      difficulty(c.difficulty) {
  props::props_holder config = props::load_stream(c.config_folder + L"arena_config.sp");
  if (!config) throw_runtime_error(L"Unable to load arena config");
  { props::props_reader reader(*config); }
  props::props_holder carriers_config = props::load_stream(c.config_folder + L"bonus_carriers.sp");
  if (!carriers_config) throw_runtime_error(L"Unable to load bonus_carrier config");
  read_bonus_carrier_configs(*carriers_config, carrier_configs);
  props::props_holder shots = props::load_stream(c.config_folder + L"projectile_config.sp");
  if (!shots) throw_runtime_error(L"Unable to load projectile_config");
  // The position in this list is the index into projectile_types, so the order must not change.
  const wchar_t* const weapon_sections[3] = {L"minigun", L"rocket", L"laser"};
  for (int i = 0; i < 3; ++i) {
    projectile_config pc;
    read_projectile_section(*shots, weapon_sections[i], pc);
    projectile_types[i] = std::make_shared<projectile_type>();
    projectile_type::load(*projectile_types[i], pc, resources, materials);
  }
  // Resources and materials may be null, as in tests without a device; the sounds and pictures are
  // then left unset.
  if (resources != nullptr && resources->static_sounds) {
    sound_cache& s = *resources->static_sounds;
    sounds.bounce_bat = s.get(L"sound/ball_bounce_bat", 0);
    sounds.bounce_border = s.get(L"sound/ball_bounce_border", 0);
    sounds.lost = s.get(L"sound/ball_lost", 0);
    sounds.gone = s.get(L"sound/ball_gone", 0);
    sounds.attach = s.get(L"sound/ball_attach", 0);
  }
  if (resources != nullptr && resources->textures) blob_icon_texture = resources->textures->get(L"power_up/gem2_blue", 2);
  if (materials != nullptr) blob_icon_material = materials->get(L"skin.bonus_carrier");
  if (resources != nullptr && resources->skin_meshes) blob_icon_mesh = resources->skin_meshes->get(L"powerup/magnet", 0);
}

arena::~arena() = default;

void arena::add_scene_item(const material* m, const arena_render_item& item) {
  auto copy = std::make_unique<arena_render_item>(item);
  // The argument's own material is overridden; the copy uses m.
  copy->item_material = m;
  scene_items.push_back(std::move(copy));
}

void arena::add_ball(std::shared_ptr<ball> b) {
  // At the limit the ball is logged and dropped, and the caller gets no sign of it.
  if (balls.size() >= max_balls) {
    KREL_LOG(log_game(), "Too many balls");
    return;
  }
  balls.push_back(std::move(b));
}

void arena::add_bonus_carrier(std::shared_ptr<bonus_carrier> c) {
  // These count what was dropped since the arena was made, not what is in play, so they do not go
  // down when a carrier leaves the list.
  if (is_score_blob(*c)) {
    blobs_dropped += 1;
  } else {
    others_dropped += 1;
  }
  carriers.push_back(std::move(c));
}

void arena::add_effect(std::shared_ptr<bonus_effect> e) { effects.push_back(std::move(e)); }

void arena::add_projectile(std::shared_ptr<projectile> p) {
  if (projectiles.size() >= max_projectiles) {
    KREL_LOG(log_game(), "Too many projectiles");
    return;
  }
  projectiles.push_back(std::move(p));
}

// Counts overlapping requests, so the effect is touched only on the way from and to zero. With +1,
// +1, -1, -1 it is created at the first call and reset at the last.
void arena::add_guard_band(int delta) {
  const int before = guard_band_count;
  guard_band_count += delta;
  if (before == 0 && guard_band_count > 0) {
    if (particles != nullptr && player_bat) {
      particles->create(guard_band_effect, L"guard_band", now);
      const bat& b = *player_bat;
      D3DXMATRIX m;
      // Centred between the ends of the rail and half the bat's depth before its line.
      D3DXMatrixTranslation(&m, (b.left_end.x + b.right_end.x) / 2.0f, 0.0f, b.line_z() - b.half_depth);
      guard_band_effect.set_transform(m);
    }
  } else if (before > 0 && guard_band_count == 0) {
    guard_band_effect.reset();
  }
}

void arena::start(time_stamp t) {
  now = t;
  start_time = t;
  last_drop_time = t;
  int serial = 0;
  // The menu's background arena starts again and again: covers are made
  // afresh each time, so no brick keeps a record that is gone.
  for (const auto& b : bricks) {
    b->set_time(t);
    b->serial = serial++;
    b->covers.clear();
  }
  // A stable sort keeps items that tie on layer and depth in the order they were added.
  std::stable_sort(scene_items.begin(), scene_items.end(), scene_item_less);
  for (auto& item : scene_items) {
    item->cover.reset();
    // Only items of layer 16 can be covers tied to bricks.
    if (item->layer != 16) continue;
    auto cover = std::make_shared<cover_record>();
    cover->box = box_of_unit_square(item->world);
    for (const auto& b : bricks) {
      if (!boxes_overlap(b->box2(), cover->box)) continue;
      cover->attached += 1;
      cover->standing += 1;
      // The brick gets a plain pointer while the item owns the record, so the two sides must be
      // renewed together.
      b->covers.push_back(cover.get());
    }
    // A record without bricks is let go; no brick points at it.
    if (cover->attached > 0) item->cover = std::move(cover);
  }
}

// Rebuilds the list one brick at a time in its old order, so a brick can rest only on those listed
// before it. Each takes the highest top among the placed bricks it overlaps, or 0 for the floor.
// Three bricks 0.8 high in one spot get bases 0, 0.8 and 1.6.
void arena::stack_bricks() {
  if (bricks.size() > max_bricks) {
    throw_runtime_error(L"Level has " + std::to_wstring(bricks.size()) + L" bricks; at most " +
                        std::to_wstring(max_bricks) + L" fit");
  }
  std::list<std::shared_ptr<brick>> work;
  // Moves the nodes without copying, which leaves bricks empty to collect the placed ones.
  work.splice(work.end(), bricks);
  while (!work.empty()) {
    brick& b = *work.front();
    float base = 0.0f;
    for (const auto& placed : bricks)
      if (boxes_overlap(placed->box2(), b.box2())) base = std::max(base, placed->top());
    b.set_base_height(base);
    // Moved only after its height is set, so the brick is not compared with itself.
    bricks.splice(bricks.end(), work, work.begin());
  }
}

// Marks the bricks resting directly on b to fall after a delay. It reads b's top and footprint, so
// b must still have its place when this is called. Bricks higher up the pile are not marked here.
void arena::release_bricks_above(brick& b) {
  scratch_.clear();
  for (const auto& s : bricks) {
    if (s.get() == &b || s->falling) continue;
    // Heights within 0.1 count as touching: on a top of 0.8, a base of 0.85 rests and one of 1.6
    // does not.
    if (std::fabs(b.top() - s->base_height()) > 0.1f) continue;
    if (!boxes_overlap(b.box2(), s->box2())) continue;
    scratch_.push_back(s.get());
  }
  for (brick* s : scratch_) {
    // A brick already waiting keeps its earlier time, so losing a second support does not delay
    // its fall.
    if (s->fall_pending) continue;
    s->fall_pending_time = now + k_fall_delay;
    s->fall_pending = true;
    s->falling = false;
  }
}

// Appends to out without clearing it, so the caller starts with an empty list or gathers several
// queries.
void arena::query_bricks(const oriented_box& box, fixed_vector<brick*>& out) const {
  for (const auto& b : bricks)
    if (boxes_overlap(b->box2(), box)) out.push_back(b.get());
}

void arena::clear_effects() {
  // Every effect is switched off before the list lets go of it, so each can undo what it changed.
  for (const auto& e : effects) e->activate(now, false, nullptr);
  effects.clear();
}

// Finished effects and those flagged flag_no_buttons are passed over; all others get the press or
// release in list order.
void arena::on_button(time_stamp t, bool pressed) {
  for (const auto& e : effects)
    if (!e->is_finished() && (e->flags() & bonus_effect::flag_no_buttons) == 0) e->on_button(t, pressed);
}

}  // namespace krel::play
