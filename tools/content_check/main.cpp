// content_check <run folder>
// Opens the run folder as the game does (its mounts, string table, device,
// application and preload list) and checks that every name the code, the
// configuration files and the levels refer to exists and loads without an
// error fallback. Prints each failure with the place that names it; exits 1
// when there is one, 77 when there is no display to make a device on (1 on
// CI, where a skip would hide the check).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "content_checker.h"
#include "engine/core/string_table.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/virtual_file_system.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/platform/main_window.h"
#include "game/app/application.h"
#include "game/screens/game/game_screen.h"
#include "game/screens/menu/menu_screen.h"
#include "game/startup/globals.h"
#include "log_watch.h"
#include "references.h"

namespace {

using namespace krel;
using content::install_log_watch;
using content::watch;

constexpr int exit_skipped = 77;

// Just the exact text "true" counts; an unset variable or "1" does not.
bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// Empties this thread's message queue without waiting, for all its windows, since the window
// handle passed is null.
void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

void frames(application& app, int n) {
  for (int i = 0; i < n; ++i) {
    pump();
    app.frame();
  }
}

// The screens as the game opens them, for what their own code loads by name:
// whatever falls back there is caught from the loaders' lines.
void open_screens(application& app) {
  // A kind other than menu or game yields a null screen.
  app.set_screen_maker([](application& a, screen_kind kind, int menu_page, const std::wstring& level_name) {
    std::unique_ptr<screen> s;
    if (kind == screen_kind::menu) s = make_menu_screen(a, menu_page);
    if (kind == screen_kind::game) s = make_game_screen(a, level_name);
    return s;
  });
  const struct {
    const char* phase;
    screen_kind kind;
    bool finished;
  } steps[] = {{"the menu screen, as the game opens it", screen_kind::menu, false},
               {"the game screen, level 1 of a new game", screen_kind::game, false},
               {"the menu's game-finished page", screen_kind::menu, true}};
  // The phase is set before the screen is built, so that names its constructor loads are already
  // collected under it. The game_finished setting is written in each step, also ahead of the
  // switch.
  for (const auto& step : steps) {
    watch().phase = step.phase;
    try {
      app.settings().game_finished = step.finished;
      app.switch_screen(step.kind);
      frames(app, 5);
    } catch (const std::exception& e) {
      // Goes straight into the list because no log line tells of it. run() turns each fallback
      // into a problem, and the loop still tries the next screen.
      watch().fallbacks.push_back({"the screen", std::string("could not be opened: ") + e.what(), step.phase});
    }
  }
  watch().phase.clear();
  app.switch_screen(screen_kind::none);
}

int run(const std::string& folder) {
  // Comes first because the paths after it are relative: the module path, the mounts and the
  // "data/" prefix all start from the current folder.
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "content_check: no folder %s\n", folder.c_str());
    return 2;
  }
  install_log_watch();
  content::report out;
  const std::wstring module = to_wide(std::filesystem::absolute("zentavik").string());
  virtual_file_system vfs(module);
  vfs.log_start(module, to_wide(std::filesystem::current_path().string()), L"content_check");
  vfs.mount_content();
  try {
    // A false return and an exception both become a problem, and the run goes on to the other
    // checks.
    if (!load_language(config_folder + L"lang.sp")) out.add("file 'config/lang.sp'", "missing", "run folder");
  } catch (const std::exception& e) {
    out.add("file 'config/lang.sp'", e.what(), "run folder");
  }

  // Set before Direct3D starts, so that the graphics library finds it. The last argument 0 keeps a
  // value the caller has already set.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (direct3d == nullptr) {
    std::fprintf(stderr, "content_check: no display to make a device on\n");
    return on_ci() ? 1 : exit_skipped;
  }
  int status = 0;
  {
    main_window window;
    window.enabled = true;
    window.windowed_style = WS_CAPTION;
    if (!window.create(GetModuleHandleW(nullptr), L"content check", 0, 0, 320, 240, false)) {
      std::fprintf(stderr, "content_check: no window\n");
      // direct3d is a raw COM pointer, so each early return from here on has to release it by
      // hand.
      direct3d->Release();
      return 1;
    }
    auto factory = std::make_unique<dx9_device_factory>(direct3d);
    factory->select_behaviour_flags();
    factory->setup_windowed();
    factory->select_depth_stencil();
    IDirect3DDevice9* device = factory->create_device(window.hwnd);
    if (device == nullptr) {
      std::fprintf(stderr, "content_check: no device\n");
      DestroyWindow(window.hwnd);
      direct3d->Release();
      return 1;
    }
    {
      auto dx = std::make_unique<dx9_device>(device, factory.get());
      // The process id keeps runs at the same time apart, and the saved state stays out of the run
      // folder.
      const std::filesystem::path state_folder =
          std::filesystem::temp_directory_path() / ("zentavik-content-check-" + std::to_string(getpid()));
      startup_options options;
      options.data_prefix = L"data/";
      options.config_path = (state_folder / "config.stream").wstring();
      options.state = std::make_unique<saved_state>();
      std::unique_ptr<application> app;
      try {
        // Sounds are read through their sources, so no sound device is needed.
        app = std::make_unique<application>(&window, dx.get(), nullptr, nullptr, &options);
        app->end_start_pictures();
        for (int i = 0; i < 100000 && app->preloading(); ++i) {
          pump();
          app->frame();
        }
      } catch (const std::exception& e) {
        out.add("the game's start-up", e.what(), "run folder");
      }
      // The checker needs a finished preload list; app is null when its constructor threw.
      if (app && !app->preloading()) {
        // The checker runs before the screens, while phase is still empty, so its own failed loads
        // are not collected as fallbacks. Once it has loaded the known names, a late load during
        // open_screens points to a name that the tables lack.
        content::content_checker checker(*app, out);
        content::check_everything(checker);
        open_screens(*app);
      }
      // Ends the collecting before the lists are read, so that lines logged while the application
      // is torn down add nothing.
      watch().listening = false;
      for (const std::string& line : watch().errors) out.add("error logged", line, "log");
      for (const content::fallback& f : watch().fallbacks) out.add(f.what, f.why, f.phase);
      for (const std::string& n : watch().late_in_phase) out.note(n);
      // Teardown goes from user to used: the application holds dx, and dx was built on the device
      // and the factory. The state folder is removed once the application can no longer write to
      // it.
      app.reset();
      dx.reset();
      std::filesystem::remove_all(state_folder);
    }
    device->Release();
    factory.reset();
    DestroyWindow(window.hwnd);
    pump();
  }
  direct3d->Release();
  vfs.shut_down();
  out.print(stdout);
  if (!out.problems().empty()) {
    std::printf("content_check: %zu problems\n", out.problems().size());
    status = 1;
  } else {
    std::printf("content_check: every referenced name loads\n");
  }
  return status;
}

}  // namespace

// Exits with 2 for wrong usage or a missing folder, which keeps those apart from 1 for failed
// checks.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: content_check <run folder>\n");
    return 2;
  }
  try {
    return run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content_check: %s\n", e.what());
    return 1;
  }
}
