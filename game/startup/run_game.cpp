// Start-up, the message pump and shutdown, as named stages run one after
// another. Parts of the program not built yet have no stage here.
#include "game/startup/run_game.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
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
#include "game/screens/game/game_screen.h"
#include "game/screens/menu/menu_screen.h"
#include "game/startup/on_terminate.h"
#include "game/startup/startup_options.h"
#include "game/startup/startup_sound.h"
#include "game/startup/startup_switches.h"
#include "game/startup/win_main.h"
#include "game/state/state_file.h"
#include "game/state/state_location.h"
#include "port/dinput.h"
#include "port/display_lost.h"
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

// While the game runs: what the lost-display handler saves before the
// process ends (it cannot go back to the message loop).
const startup_options* state_to_save = nullptr;

int save_on_lost_display() {
  if (state_to_save) save_state_file(*state_to_save->state, state_to_save->config_path);
  return exit_display_lost;
}

// Everything start-up makes, declared in the order it is made, so that a
// failure part-way takes down what exists in reverse; shut_down() takes an
// orderly run apart in the order the devices need instead.
class game_run {
 public:
  explicit game_run(HINSTANCE instance) : instance_(instance) { options_.state = std::make_unique<saved_state>(); }

  void run() {
    set_up_process();
    find_paths();
    read_options();
    open_file_system();
    load_saved_state();
    prepare_window();
    open_direct_input();
    load_strings();
    // From here to the end of the pump a failure disables dispatch.
    guard_.emplace(window_);
    open_direct3d();
    create_window();
    open_mouse();
    create_device();
    open_sound();
    check_forced_failure();
    create_application();
    pump_messages();
    save_state_file(*options_.state, options_.config_path);
    shut_down();
  }

 private:
  void set_up_process() {
    keys_force_logging_ = GetAsyncKeyState(VK_SHIFT) != 0 && GetAsyncKeyState(VK_CONTROL) != 0;
    // Crash signals are never turned into C++ exceptions here, so there is no
    // translator to install; they reach the crash-dump filter.
    std::set_terminate(on_terminate);
    init_log_defaults();
    set_crash_dump_tag(L"Melvostrand");
    SetUnhandledExceptionFilter(write_crash_dump);
    // Every channel off; only the "log" switch or the held keys turn them on.
    set_log_level("*", static_cast<std::uint32_t>(-1));
  }

  void find_paths() {
    current_path_ = current_directory();
    module_path_ = module_file_name(GetModuleHandleW(nullptr));
  }

  void read_options() {
    switches_ = command_line::parse(GetCommandLineW());
    fps_overlay_enabled = switches_.has(L"fps");
    // The system code page is UTF-8.
    if (keys_force_logging_ || switches_.has(L"log")) {
      log_to_file(port::utf16_to_utf8(module_path_ + L".log"));
      enable_all_logs();
    }
    if (switches_.has(L"console")) open_console();
    // The parse's own warning went nowhere: no channel was on yet.
    if (switches_.invalid()) log_invalid_command_line(GetCommandLineW());
    apply_startup_switches(switches_, options_);
  }

  void open_console() {
    console_ = std::make_unique<log_winconsole>(L"Zentavik [debug console]");
    const struct {
      const char* channel;
      WORD attribute;
    } colours[] = {{"resource", 3}, {"warning", 6}, {"error", 12}, {"debug", 7},
                   {"gfx", 9},      {"sound", 9},   {"game", 15}};
    for (const auto& c : colours) log_to_console(c.channel, *console_, c.attribute);
  }

  void open_file_system() {
    vfs_.emplace(module_path_);
    vfs_->log_start(module_path_, current_path_, GetCommandLineW());
    vfs_->mount_content();
  }

  // The per-user folder (beside the executable when there is none) and
  // config.stream in it; a missing file leaves the defaults.
  void load_saved_state() {
    const state_location location = prepare_state_location(module_path_, app_data_subfolder);
    options_.appdata = location.appdata;
    options_.config_path = location.config_path;
    load_state_if_present(options_.config_path, *options_.state);
  }

  // The window record only: no listeners yet, dispatch enabled.
  void prepare_window() {
    window_.enabled = true;
    window_.windowed_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  }

  void open_direct_input() {
    IDirectInput8W* raw = nullptr;
    DirectInput8Create(instance_, DIRECTINPUT_VERSION, IID_IDirectInput8W, reinterpret_cast<void**>(&raw), nullptr);
    direct_input_ = com_holder<IDirectInput8W>(raw);
  }

  void load_strings() {
    if (!load_language(config_folder + L"lang.sp")) throw_runtime_error(L"Failed to load language file");
  }

  void open_direct3d() {
    saved_state& state = *options_.state;
    fullscreen_switch_ = switches_.has(L"fullscreen");
    // "window" overrides a saved full-screen setting.
    if (switches_.has(L"window")) state.fullscreen = false;
    direct3d_ = com_holder<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    if (!direct3d_) throw_runtime_error(string_table_get(L"err_cannot_create_direct3d9"));
    factory_ = std::make_unique<dx9_device_factory>(direct3d_.get());
    std::ostringstream mode;
    format_display_mode(mode, factory_->desktop_mode);
    KREL_LOG(log_debug(), "desktop video mode: " << mode.str());
  }

  // Full screen takes the desktop mode; windowed the default size, centred.
  // When the window cannot be made, once more windowed at the default size.
  void create_window() {
    saved_state& state = *options_.state;
    const int desktop_width = static_cast<int>(factory_->desktop_mode.Width);
    const int desktop_height = static_cast<int>(factory_->desktop_mode.Height);
    const window_size defaults = default_window_size(desktop_width, desktop_height);
    size_ = defaults;
    int x = 0, y = 0;
    if (state.fullscreen) {
      size_ = window_size{desktop_width, desktop_height};
    } else {
      x = desktop_width / 2 - size_.width / 2;
      y = desktop_height / 2 - size_.height / 2;
    }
    const std::wstring& title = string_table_get(L"window_title");
    if (!window_.create(instance_, title, x, y, size_.width, size_.height, state.fullscreen)) {
      if (!window_.create(instance_, title, x, y, defaults.width, defaults.height, false))
        throw_runtime_error(string_table_get(L"err_cannot_create_main_window"));
      size_ = defaults;
      state.window_width = defaults.width;
      state.window_height = defaults.height;
      state.fullscreen = false;
    }
    if (HICON icon = LoadIconW(instance_, MAKEINTRESOURCEW(2000))) {
      SetClassLongPtrW(window_.hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    } else {
      KREL_LOG(log_error(), "Window icon not loaded (resources/icon/2000.png missing or damaged)");
    }
    if (!state.fullscreen) window_.set_client_size(size_.width, size_.height);
    ShowWindow(window_.hwnd, SW_SHOWDEFAULT);
    UpdateWindow(window_.hwnd);
  }

  // Without a DirectInput mouse the game still runs; it only hears no
  // mouse. The sound outputs are enumerated here, opened after the device.
  void open_mouse() {
    mouse_.reset(create_dinput_mouse(direct_input_.get(), window_.hwnd));
    if (!mouse_) KREL_LOG(log_error(), "No DirectInput mouse");
    sound_ = std::make_unique<startup_sound>();
  }

  // Windowed, or full screen at the desktop rate, at any rate, and windowed
  // after all when the adapter has no such mode.
  void create_device() {
    const saved_state& state = *options_.state;
    factory_->allow_mixed = true;
    factory_->select_behaviour_flags();
    if (!state.fullscreen && !fullscreen_switch_) {
      factory_->setup_windowed();
    } else if (!factory_->setup_fullscreen(size_.width, size_.height,
                                           static_cast<int>(factory_->desktop_mode.RefreshRate)) &&
               !factory_->setup_fullscreen(size_.width, size_.height, -1)) {
      factory_->setup_windowed();
      window_.set_client_size(size_.width, size_.height);
    }
    factory_->select_depth_stencil();
    device_ = com_holder<IDirect3DDevice9>(factory_->create_device(window_.hwnd));
    if (!device_) throw_runtime_error(string_table_get(L"err_cannot_create_direct3ddevice"));
    dx_device_ = std::make_unique<dx9_device>(device_.get(), factory_.get());
  }

  // The saved volumes become the device's offsets.
  void open_sound() { sound_->open(window_.hwnd, *options_.state, options_.sound_mode); }

  void create_application() {
    app_ = std::make_unique<application>(&window_, dx_device_.get(), sound_->device(), mouse_.get(), &options_);
    app_->set_screen_maker([](application& app, screen_kind kind, int menu_page, const std::wstring& level_name) {
      std::unique_ptr<screen> s;
      if (kind == screen_kind::menu) s = make_menu_screen(app, menu_page);
      if (kind == screen_kind::game) s = make_game_screen(app, level_name);
      return s;
    });
    window_.mouse = app_.get();
    window_.keys = app_.get();
    window_.hook = app_.get();
  }

  // Until WM_QUIT.
  void pump_messages() {
    state_to_save = &options_;
    port::set_display_lost_handler(save_on_lost_display);
    window_.run_message_loop(app_.get());
    port::set_display_lost_handler(nullptr);
    state_to_save = nullptr;
  }

  // The application (its current screen first) while every device is still
  // there; the Direct3D device before the dx9_device that watched it; the
  // window after everything drawn in it; the file system after every loader.
  void shut_down() {
    window_.mouse = nullptr;
    window_.keys = nullptr;
    window_.hook = nullptr;
    app_.reset();
    device_.reset();
    direct3d_.reset();
    mouse_.reset();
    dx_device_.reset();
    sound_.reset();  // the outputs and every device made for them
    factory_.reset();
    window_lifetime_.destroy();
    vfs_->shut_down();
    direct_input_.reset();
    console_.reset();
  }

  HINSTANCE instance_;
  bool keys_force_logging_ = false;
  startup_options options_;
  std::wstring current_path_;
  std::wstring module_path_;
  command_line switches_;
  std::unique_ptr<log_winconsole> console_;
  std::optional<virtual_file_system> vfs_;
  main_window window_;
  window_owner window_lifetime_{window_};
  com_holder<IDirectInput8W> direct_input_;
  std::optional<dispatch_guard> guard_;
  bool fullscreen_switch_ = false;
  com_holder<IDirect3D9> direct3d_;
  std::unique_ptr<dx9_device_factory> factory_;
  window_size size_{};
  std::unique_ptr<dinput_mouse> mouse_;
  std::unique_ptr<startup_sound> sound_;
  com_holder<IDirect3DDevice9> device_;
  std::unique_ptr<dx9_device> dx_device_;
  std::unique_ptr<application> app_;
};

}  // namespace

void run_game(HINSTANCE instance) { game_run(instance).run(); }

}  // namespace krel
