// One whole frame of the game screen on the CPU: its update (the run's
// state step, the arena's step with many balls in flight over a busy level,
// particles, the HUD and the GUI frame) and its draw
// submission (scene, play objects, particles, GUI batch), then Present.
// The back buffer is 64 x 48, so that llvmpipe's rasterisation costs next
// to nothing (Mesa's no-op driver crashes in a buffer upload here):
//   DISPLAY=... build/bench/bench_game_frame
// Game time moves 1/60 s a frame; balls that fall past the bat are made
// up (untimed), and the level is built afresh (untimed) when it leaves
// play.
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/platform/main_window.h"
#include "game/app/application.h"
#include "game/level/level_file.h"
#include "game/level/level_writer.h"
#include "game/level/setup/level_setup.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/screens/game/game_screen.h"
#include "game/state/saved_state.h"
#include "port/crt.h"
#include "port/d3d9.h"

namespace {

using namespace krel;

// Level15's field and scenery with its glass brick repeated over the field
// in rows, some 180 bricks: more than any level holds, so the figure keeps
// while the levels change.
constexpr const wchar_t* model_level = L"data/level/Level15.lev";
constexpr const wchar_t* busy_level = L"level/bench/busy.lev";

time_stamp seconds(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

// The game's run folder mounted as the game mounts it, a small window (the
// viewport's size matters only to a rasterising driver), the device and the
// application that owns the resources, materials, particles and GUI.
struct game_world {
  IDirect3D9* direct3d = nullptr;
  main_window window;
  std::unique_ptr<dx9_device_factory> factory;
  IDirect3DDevice9* device = nullptr;
  std::unique_ptr<dx9_device> dx;
  startup_options options;
  std::unique_ptr<application> app;
  std::shared_ptr<const play::ball_type> ball_type;

  game_world() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (PHYSFS_init(nullptr) == 0 || PHYSFS_mount(KREL_RUN_DIR, nullptr, 1) == 0) fail("no run folder " KREL_RUN_DIR);
    register_default_opener();
    write_busy_level();
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) fail("no display");
    window.enabled = true;
    window.windowed_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!window.create(GetModuleHandleW(nullptr), L"bench", 0, 0, 64, 48, false)) fail("no window");
    ShowWindow(window.hwnd, SW_SHOWDEFAULT);
    factory = std::make_unique<dx9_device_factory>(direct3d);
    factory->select_behaviour_flags();
    factory->setup_windowed();
    factory->select_depth_stencil();
    device = factory->create_device(window.hwnd);
    if (!device) fail("no device");
    dx = std::make_unique<dx9_device>(device, factory.get());
    options.data_prefix = L"data/";
    options.config_path = L"/dev/null";
    options.state = std::make_unique<saved_state>();
    options.state->fullscreen = false;
    profile p;
    p.name = L"Bench";
    p.lives = 1000000;  // a lost ball never ends the run
    options.state->profiles.push_back(p);
    options.state->active_profile_index = 0;
    // No sound device: only the particle files of the preload list load,
    // the rest loads when the screen asks for it.
    options.nopreload = true;
    app = std::make_unique<application>(&window, dx.get(), nullptr, nullptr, &options);
    app->end_start_pictures();
    for (int i = 0; i < 1000 && app->preloading(); ++i) app->frame();
  }

  void write_busy_level() {
    level_data level;
    load_level_file(level, model_level);
    const level_brick model = level.bricks.front();
    level.bricks.clear();
    for (float z = 12.0f; z < 27.5f; z += 1.04f) {
      const float half = 9.0f - std::max(0.0f, z - 22.0f) * 0.5f - 0.8f;
      for (float x = -7.8f; x <= 7.8f; x += 1.2f) {
        if (std::abs(x) > half) continue;
        level_brick b = model;
        b.placement.position.x = x;
        b.placement.position.z = z;
        level.bricks.push_back(b);
      }
    }
    char folder[] = "/tmp/zentavik-bench-XXXXXX";
    if (!mkdtemp(folder)) fail("no temporary folder");
    const std::vector<std::uint8_t> bytes = encode_level(level);
    const std::string file = std::string(folder) + "/busy.lev";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (PHYSFS_mount(folder, "/data/level/bench", 1) == 0) fail("cannot mount the busy level");
    bench_folder = folder;
  }

  ~game_world() {
    std::error_code ignored;
    if (!bench_folder.empty()) std::filesystem::remove_all(bench_folder, ignored);
  }

  std::string bench_folder;

  [[noreturn]] static void fail(const char* why) {
    std::fprintf(stderr, "bench_game_frame: %s\n", why);
    std::abort();
  }
};

game_world& world() {
  static game_world w;
  return w;
}

// Balls in flight over the field in front of the bat, up to the count.
void add_balls(game_screen& screen, time_stamp now, int balls) {
  play::arena& a = *screen.current_arena();
  const play::bat& b = *a.player_bat;
  while (static_cast<int>(a.balls.size()) < balls) {
    auto ball = spawn_ball(world().app->particles(), now, 15.0f, 5.0f, world().ball_type);
    const float t = random_float(1.0f);
    ball->position = {b.left_end.x + (b.right_end.x - b.left_end.x) * t, b.left_end.z + 3.0f + random_float(6.0f)};
    a.add_ball(ball);
    ball->update_visuals(now);
  }
}

// The level with its first ball launched.
std::unique_ptr<game_screen> fresh_screen(time_stamp now, int balls) {
  auto screen = std::make_unique<game_screen>([] {
    game_screen_context c;
    application& app = *world().app;
    c.device = app.device();
    c.materials = app.materials();
    c.resources = app.resources();
    c.particles = app.particles();
    c.gui = app.gui();
    c.session = &app.settings();
    c.state = app.options()->state.get();
    c.level_name = busy_level;
    c.music = false;
    return c;
  }());
  screen->enter(now);
  std::vector<mouse_event> none;
  screen->update(camera_matrices{}, now, none);
  screen->mouse_button(1, 1);
  screen->mouse_button(1, 0);
  world().ball_type = screen->current_arena()->balls.front()->type;
  add_balls(*screen, now, balls);
  return screen;
}

void bm_game_frame(benchmark::State& state) {
  game_world& w = world();
  const int balls = static_cast<int>(state.range(0));
  IDirect3DDevice9* d = w.dx->device();
  time_stamp now = seconds(1.0);
  port::srand(1);
  std::unique_ptr<game_screen> screen = fresh_screen(now, balls);
  const auto bricks = static_cast<double>(screen->current_arena()->bricks.size());
  std::vector<mouse_event> none;
  long rebuilt = 0, made_up = 0;
  std::chrono::steady_clock::duration update_time{}, render_time{};
  for (auto _ : state) {
    if (screen->run().state() != game::game_state::playing && screen->run().state() != game::game_state::intro) {
      state.PauseTiming();
      screen.reset();
      screen = fresh_screen(now, balls);
      ++rebuilt;
      state.ResumeTiming();
    } else if (static_cast<int>(screen->current_arena()->balls.size()) < balls) {
      state.PauseTiming();
      add_balls(*screen, now, balls);
      ++made_up;
      state.ResumeTiming();
    }
    now += seconds(1.0 / 60.0);
    const auto t0 = std::chrono::steady_clock::now();
    screen->update(camera_matrices{}, now, none);
    const auto t1 = std::chrono::steady_clock::now();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF306090u, 1.0f, 0);
    screen->render();
    const auto t2 = std::chrono::steady_clock::now();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    update_time += t1 - t0;
    render_time += t2 - t1;
  }
  // The two halves of a frame, wall time, in microseconds.
  const double frames = static_cast<double>(state.iterations());
  state.counters["update_us"] = std::chrono::duration<double, std::micro>(update_time).count() / frames;
  state.counters["render_us"] = std::chrono::duration<double, std::micro>(render_time).count() / frames;
  state.counters["bricks"] = bricks;
  state.counters["bricks_left"] = static_cast<double>(screen->current_arena()->bricks.size());
  state.counters["made_up"] = static_cast<double>(made_up);
  state.counters["rebuilt"] = static_cast<double>(rebuilt);
}
BENCHMARK(bm_game_frame)->ArgName("balls")->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
