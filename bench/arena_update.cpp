// CPU time of one arena step on a busy level: rows of bricks, many balls in
// flight, the bat and, in the last case, a stream of weapon shots, for
// several ball and brick counts so that the growth in balls x shapes shows.
// Each run builds a fresh level (untimed) and times 60 steps of 1/60 s; the
// "step" counter is the time of one step.
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <cmath>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/create_bonus.h"
#include "game/play/bricks/brick.h"
#include "port/crt.h"

namespace {

using namespace krel::play;

// Steps a whole arena at a fixed rate and reports the cost of one step. bm_arena_update mounts the
// config folder first, because busy_level names that folder in the context it gives the arena,
// then feeds the level shots and carriers before each update. Building and destroying the level
// happen with the timer paused, but creating shots and carriers counts towards the step.
constexpr int k_steps = 60;

// Time stamps are fixed point with 2^32 units to the second, so 1/60 s becomes 71582788 after
// truncation.
krel::time_stamp seconds(double s) { return static_cast<krel::time_stamp>(s * 4294967296.0); }

// The static's initialiser runs on the first call, so later benchmark cases reuse the mount
// instead of initialising PhysFS again.
void mount_config() {
  static bool done = [] {
    PHYSFS_init(nullptr);
    PHYSFS_mount(KREL_SOURCE_DIR "/content/config", "/bench_config", 1);
    krel::register_default_opener();
    return true;
  }();
  (void)done;
}

std::unique_ptr<arena> busy_level(int bricks, int balls) {
  arena_context c;
  c.config_folder = L"bench_config/";
  auto a = std::make_unique<arena>(c);
  a->walls.push_back(oriented_box::axis_aligned({-15.5f, 20.0f}, 0.5f, 21.0f));
  a->walls.push_back(oriented_box::axis_aligned({15.5f, 20.0f}, 0.5f, 21.0f));
  a->walls.push_back(oriented_box::axis_aligned({0.0f, 40.5f}, 16.0f, 0.5f));
  auto cls = std::make_shared<brick_class>();
  cls->resistance = 1;
  cls->score = 10;
  // 20 columns, as many rows as it takes.
  for (int i = 0; i < bricks; ++i) {
    brick_placement p;
    p.box.half = {0.65f, 0.5f, 0.4f};
    p.box.centre = {0.0f, 0.5f, 0.0f};
    // Bricks lie in the x-z plane. Columns run from x = -14 to 13.93 and are 1.47 apart for a
    // width of 1.3, which leaves narrow gaps; 300 bricks make 15 rows, from z = 18 to 30.6.
    D3DXMatrixTranslation(&p.placement, -14.0f + 1.47f * (i % 20), 0.0f, 18.0f + 0.9f * (i / 20));
    p.cls = cls;
    auto b = std::make_shared<static_brick>(p, nullptr, nullptr);
    b->self = b;
    a->bricks.push_back(b);
  }
  a->stack_bricks();
  a->player_bat = std::make_shared<bat>(D3DXVECTOR3{-15.0f, 0.0f, 1.5f}, D3DXVECTOR3{15.0f, 0.0f, 1.5f},
                                        bat_model{}, 0);
  a->player_bat->position = 0.5f;
  a->start(0);
  // A fixed seed right before the ball draws, so that each level starts them from the same point.
  port::srand(1);
  auto type = std::make_shared<ball_type>();
  for (int i = 0; i < balls; ++i) {
    // The angle is measured from straight up. Within 1.2 rad either way its cosine stays above
    // 0.36, so balls set off towards the bricks.
    const float angle = krel::random_float(2.4f) - 1.2f;
    auto b = std::make_shared<ball>(vec2{-12.0f + krel::random_float(24.0f), 4.0f + krel::random_float(10.0f)},
                                    vec2{std::sin(angle), std::cos(angle)}, 15.0f, type, nullptr);
    a->add_ball(b);
  }
  return a;
}

void bm_arena_update(benchmark::State& state) {
  mount_config();
  const int bricks = static_cast<int>(state.range(0));
  const int balls = static_cast<int>(state.range(1));
  const int shots_per_step = static_cast<int>(state.range(2));
  const int carriers = static_cast<int>(state.range(3));
  const krel::camera_matrices camera{};
  for (auto _ : state) {
    state.PauseTiming();
    auto a = busy_level(bricks, balls);
    state.ResumeTiming();
    // Update takes absolute time, so counting from 1 makes the first step end at 1/60 s and the
    // last at 1 s.
    for (int i = 1; i <= k_steps; ++i) {
      for (int k = 0; k < shots_per_step; ++k) {
        auto shot = std::make_shared<projectile>(a->projectile_types[0],
                                                 vec2{-14.0f + 28.0f * float((i * 7 + k * 3) % 29) / 28.0f, 2.0f}, nullptr);
        shot->start(a->now);
        a->add_projectile(shot);
      }
      // Carriers kept falling over the field; next_level would clear it.
      for (int k = static_cast<int>(a->carriers.size()); k < carriers; ++k) {
        int kind = (i + k) % krel::play::bonus::kind_count;
        if (kind == krel::play::bonus::k_next_level) kind = krel::play::bonus::k_score_blob0;
        auto c = create_bonus(*a, kind, a->now, vec2{-14.0f + 1.4f * float(k), 16.0f});
        c->creation_time = c->last_update_time = a->now;
        c->velocity = {float(k % 5) - 2.0f, 0.0f};
        a->add_bonus_carrier(c);
      }
      a->update(camera, seconds(i / 60.0));
    }
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
  // The rate scales 60 steps by the iterations and divides by time, and the inversion turns that
  // into seconds per step: a 6 ms iteration shows as 100 us.
  state.counters["step"] =
      benchmark::Counter(static_cast<double>(k_steps), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(bm_arena_update)
    ->ArgNames({"bricks", "balls", "shots", "carriers"})
    ->Args({300, 16, 0, 0})
    ->Args({300, 1, 0, 0})
    ->Args({300, 4, 0, 0})
    ->Args({300, 64, 0, 0})
    ->Args({75, 16, 0, 0})
    ->Args({150, 16, 0, 0})
    ->Args({300, 16, 1, 0})
    ->Args({300, 16, 1, 20})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
