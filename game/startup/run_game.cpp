// Start-up, the message pump and shutdown, one step after another. Steps
// that belong to parts of the program not built yet are left out; each is
// added where its number says.
#include "game/startup/run_game.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/core/com_holder.h"
#include "engine/core/command_line.h"
#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/log/log_sinks.h"
#include "engine/core/paths.h"
#include "engine/core/string_table.h"
#include "engine/core/vfs/virtual_file_system.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/platform/crash_dump.h"
#include "engine/platform/input/dinput_mouse.h"
#include "engine/platform/main_window.h"
#include "game/app/application.h"
#include "game/app/default_window_size.h"
#include "game/startup/dispatch_guard.h"
#include "game/startup/globals.h"
#include "game/startup/on_terminate.h"
#include "game/startup/startup_options.h"
#include "game/startup/startup_sound.h"
#include "game/state/state_file.h"
#include "game/state/state_location.h"
#include "port/dinput.h"
#include "port/text.h"

namespace krel {
namespace {

// The window and its class go when run_game ends, however it ends.
class window_owner {
 public:
  explicit window_owner(main_window& window) : window_(window) {}
  ~window_owner() { destroy(); }
  void destroy() {
    if (window_.hwnd && IsWindow(window_.hwnd)) DestroyWindow(window_.hwnd);
    window_.hwnd = nullptr;
    if (window_.class_atom) UnregisterClassW(MAKEINTATOM(window_.class_atom), window_.instance);
    window_.class_atom = 0;
  }
  window_owner(const window_owner&) = delete;
  window_owner& operator=(const window_owner&) = delete;

 private:
  main_window& window_;
};

// A hidden switch for tests of the fatal-error path: the run fails on
// purpose once the window is up.
void check_forced_failure() {
  const char* forced = std::getenv("ZENTAVIK_FORCE_FATAL_ERROR");
  if (forced && *forced) throw std::runtime_error(std::string("Forced fatal error: ") + forced);
}

}  // namespace

void run_game(HINSTANCE instance) {
  // 1. Shift and Ctrl held at start force logging (step 8).
  const bool keys_force_logging = GetAsyncKeyState(VK_SHIFT) != 0 && GetAsyncKeyState(VK_CONTROL) != 0;

  // 2. The options handed to the application, with a saved state at its defaults.
  startup_options options;
  options.state = std::make_unique<saved_state>();

  // 3. Crash signals are never turned into C++ exceptions here, so there is
  // no translator to install; they reach the crash-dump filter (step 4).
  std::set_terminate(on_terminate);
  init_log_defaults();

  // 4. Crash dumps, named after the engine.
  set_crash_dump_tag(L"Melvostrand");
  SetUnhandledExceptionFilter(write_crash_dump);

  // 5. Every channel off; only step 8 turns them on again.
  set_log_level("*", static_cast<std::uint32_t>(-1));

  // 6. Where the program runs from.
  const std::wstring current_path = current_directory();
  const std::wstring module_path = module_file_name(GetModuleHandleW(nullptr));

  // 7. The command line; "fps" turns the frame-time overlay on.
  const command_line switches = command_line::parse(GetCommandLineW());
  fps_overlay_enabled = switches.has(L"fps");

  // 8. The log file beside the executable (the system code page is UTF-8).
  if (keys_force_logging || switches.has(L"log")) {
    log_to_file(port::utf16_to_utf8(module_path + L".log"));
    enable_all_logs();
  }

  // 9. "nopreload": the preload list loads only its particle entries.
  options.nopreload = switches.has(L"nopreload");

  // 10. The debug console, one colour per channel.
  std::unique_ptr<log_winconsole> console;
  if (switches.has(L"console")) {
    console = std::make_unique<log_winconsole>(L"Zentavik [debug console]");
    const struct {
      const char* channel;
      WORD attribute;
    } colours[] = {{"resource", 3}, {"warning", 6}, {"error", 12}, {"debug", 7},
                   {"gfx", 9},      {"sound", 9},   {"game", 15}};
    for (const auto& c : colours) log_to_console(c.channel, *console, c.attribute);
  }

  // 11. The virtual file system.
  virtual_file_system vfs(module_path);

  // 12. The default file opener and the start-up lines.
  vfs.log_start(module_path, current_path, GetCommandLineW());

  // 13. The content archive and folders.
  vfs.mount_content();

  // 14-15. The per-user folder (beside the executable when there is none).
  const state_location location = prepare_state_location(module_path, app_data_subfolder);
  options.appdata = location.appdata;

  // 16. config.stream, when there; a missing file leaves the defaults.
  options.config_path = location.config_path;
  load_state_if_present(options.config_path, *options.state);
  saved_state& state = *options.state;

  // 17. The main window record: no listeners yet, dispatch enabled.
  main_window window;
  window.enabled = true;
  window.windowed_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  window_owner window_lifetime(window);

  // 18. DirectInput, for the mouse.
  IDirectInput8W* direct_input_raw = nullptr;
  DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8W, reinterpret_cast<void**>(&direct_input_raw),
                     nullptr);
  com_holder<IDirectInput8W> direct_input(direct_input_raw);

  // 19. The string table.
  if (!load_language(config_folder + L"lang.sp")) throw_runtime_error(L"Failed to load language file");

  // 20. From here to the end of the pump a failure disables dispatch.
  dispatch_guard guard(window);

  // 21. "window" overrides a saved full-screen setting.
  const bool fullscreen_switch = switches.has(L"fullscreen");
  if (switches.has(L"window")) state.fullscreen = false;

  // 22. Direct3D and its device factory.
  com_holder<IDirect3D9> direct3d(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3d) throw_runtime_error(string_table_get(L"err_cannot_create_direct3d9"));
  auto factory = std::make_unique<dx9_device_factory>(direct3d.get());
  {
    std::ostringstream mode;
    format_display_mode(mode, factory->desktop_mode);
    KREL_LOG(log_debug(), "desktop video mode: " << mode.str());
  }

  // 23. Window size: the desktop mode when full screen, else the default size, centred.
  const int desktop_width = static_cast<int>(factory->desktop_mode.Width);
  const int desktop_height = static_cast<int>(factory->desktop_mode.Height);
  const window_size defaults = default_window_size(desktop_width, desktop_height);
  window_size size = defaults;
  int x = 0, y = 0;
  if (state.fullscreen) {
    size = window_size{desktop_width, desktop_height};
  } else {
    x = desktop_width / 2 - size.width / 2;
    y = desktop_height / 2 - size.height / 2;
  }

  // 24. The window; when that fails, once more windowed at the default size.
  const std::wstring& title = string_table_get(L"window_title");
  if (!window.create(instance, title, x, y, size.width, size.height, state.fullscreen)) {
    if (!window.create(instance, title, x, y, defaults.width, defaults.height, false))
      throw_runtime_error(string_table_get(L"err_cannot_create_main_window"));
    size = defaults;
    state.window_width = defaults.width;
    state.window_height = defaults.height;
    state.fullscreen = false;
  }

  // 25. The class icon, the windowed client size, and showing the window.
  if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(2000)))
    SetClassLongPtrW(window.hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
  if (!state.fullscreen) window.set_client_size(size.width, size.height);
  ShowWindow(window.hwnd, SW_SHOWDEFAULT);
  UpdateWindow(window.hwnd);

  // 26. The mouse, and the sound outputs. Without a DirectInput mouse the
  // game still runs; it only hears no mouse.
  std::unique_ptr<dinput_mouse> mouse(create_dinput_mouse(direct_input.get(), window.hwnd));
  if (!mouse) KREL_LOG(log_error(), "No DirectInput mouse");
  auto sound = std::make_unique<startup_sound>();

  // 27. Device set-up: windowed, or full screen at the desktop rate, at any
  // rate, and windowed after all when the adapter has no such mode.
  factory->allow_mixed = true;
  factory->select_behaviour_flags();
  if (!state.fullscreen && !fullscreen_switch) {
    factory->setup_windowed();
  } else if (!factory->setup_fullscreen(size.width, size.height, static_cast<int>(factory->desktop_mode.RefreshRate)) &&
             !factory->setup_fullscreen(size.width, size.height, -1)) {
    factory->setup_windowed();
    window.set_client_size(size.width, size.height);
  }
  factory->select_depth_stencil();

  // 28. The device, and the dx9_device that runs its loss protocol.
  com_holder<IDirect3DDevice9> device(factory->create_device(window.hwnd));
  if (!device) throw_runtime_error(string_table_get(L"err_cannot_create_direct3ddevice"));
  auto dx_device = std::make_unique<dx9_device>(device.get(), factory.get());

  // 29. The sound device, with the saved volumes as its offsets.
  sound->open(window.hwnd, state);

  check_forced_failure();

  // 30. What the application takes from the command line.
  options.data_prefix = L"data/";
  options.sound_mode = 0;
  if (switches.has(L"level_name")) options.level_name = switches.value(L"level_name");
  if (switches.has(L"data_prefix")) options.data_prefix = switches.value(L"data_prefix");
  if (switches.has(L"nomusic")) options.sound_mode = 1;
  if (switches.has(L"nosound")) options.sound_mode = 2;

  // 31. The application, listening to the window.
  auto app = std::make_unique<application>(&window, dx_device.get(), sound->device(), mouse.get(), &options);
  window.mouse = app.get();
  window.keys = app.get();
  window.hook = app.get();

  // 32. The message pump, until WM_QUIT.
  window.run_message_loop(app.get());

  // 33. config.stream.
  save_state_file(state, options.config_path);

  // Shutdown 1. The application, its current screen first.
  window.mouse = nullptr;
  window.keys = nullptr;
  window.hook = nullptr;
  app.reset();

  // Shutdown 2. The Direct3D device, then Direct3D.
  device.reset();
  direct3d.reset();

  // Shutdown 3. The mouse.
  mouse.reset();

  // Shutdown 4. The dx9_device, the sound outputs and every device made for
  // them, the device factory.
  dx_device.reset();
  sound.reset();
  factory.reset();

  // Shutdown 5. The window and its class.
  window_lifetime.destroy();

  // Shutdown 6. The virtual file system.
  vfs.shut_down();

  // Shutdown 7. DirectInput.
  direct_input.reset();

  // Shutdown 8. The debug console. 9: the command line and the options go
  // with this frame.
  console.reset();
}

}  // namespace krel
