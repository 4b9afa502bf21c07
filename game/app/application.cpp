/*
 * Drives the game frame by frame: start pictures play first, then each call loads one preload
 * entry, then the current screen is updated and drawn. frame() picks the phase from pictures_ and
 * preload_index_, and the end of preloading builds the first screen, so the screen maker has to be
 * set by then. Window and key messages leave marks such as fullscreen_toggle,
 * screenshot_requested_ and rebase_mouse_ that later steps consume. A screen asks for its
 * successor through the return value of update(), which frame() passes on to switch_screen().
 */
#include "game/app/application.h"

#include <algorithm>
#include <cwchar>
#include <ios>

#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/resources/loading_finished.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/debug/vis_debug.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/fonts/dx_font.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/pictures/pic_stages.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/targets/gpu_sync.h"
#include "game/app/argb_colour.h"
#include "game/app/default_window_size.h"
#include "game/app/input_rules.h"
#include "game/app/loading_dots.h"
#include "game/app/screenshots.h"
#include "game/startup/globals.h"
#include "game/state/state_file.h"

namespace krel {
namespace {

constexpr D3DCOLOR loading_colour = 0xFFFFFFFFu;

// 30 mouse units turn the debug camera by a radian or move it a unit.
constexpr float drag_scale = 0.033333335f;

// The high bit means the key is down at this moment; the low bit, a press since an earlier call,
// is masked off.
bool ctrl_held() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Turns the folded mouse input into calls on the current screen and drives
// the debug camera's drag: right button pans (dollies with Ctrl), left with
// Ctrl turns, any release ends the drag.
class screen_mouse_sink : public mouse_fold_sink {
 public:
  // Made for a single folding run: it keeps a raw screen pointer, which may be null, and
  // references to the application's camera and drag.
  screen_mouse_sink(screen* s, camera_drag& drag, free_camera& camera) : screen_(s), drag_(drag), camera_(camera) {}
  void button_changed(int button, int down) override {
    if (screen_) screen_->mouse_button(button, down);
    if (!down) {
      drag_.accept();
    } else if (button == 2) {
      // Ctrl is read once, at the press. Pressing or releasing it during the drag does not change
      // the mode.
      drag_.begin(&camera_, ctrl_held() ? 2 : 1);
    } else if (button == 1 && ctrl_held()) {
      drag_.begin(&camera_, 0);
    }
  }
  void moved(int dx, int dy, const mouse_state& state) override {
    // The drag gets running totals, not this event's dx and dy. The shift drops the low 8 bits: a
    // total of 7680 becomes 30, which scales to about 1.0. y changes sign on the way.
    drag_.drag(static_cast<float>(state.x.running_total >> 8) * drag_scale,
               -static_cast<float>(state.y.running_total >> 8) * drag_scale);
    if (screen_) screen_->mouse_move(dx, dy);
  }

 private:
  screen* screen_;
  camera_drag& drag_;
  free_camera& camera_;
};

}  // namespace

// Counts frames until a second has passed, then publishes the averages and starts a new window. 40
// calls spaced 25 ms apart give 40 / 1.0 = 40 frames per second and 1.0 / 40 = 0.025 seconds per
// frame. Between two closings the published numbers stay as they are.
void update_frame_stats(time_stamp now, frame_stats& stats) {
  ++stats.frame_count;
  stats.summed_seconds += elapsed_seconds(stats.last_frame, now);
  const time_stamp window = now - stats.window_start;
  // Read unsigned, as time_to_seconds reads it: a clock that stepped back
  // closes the window at once.
  if (static_cast<std::uint64_t>(window) >= static_cast<std::uint64_t>(one_second)) {
    // Neither divisor can be zero: the window is at least a second long and frame_count was raised
    // on entry.
    stats.frames_per_second = stats.frame_count / time_to_seconds(window);
    stats.seconds_per_frame = stats.summed_seconds / stats.frame_count;
    stats.window_start = now;
    stats.summed_seconds = 0;
    stats.frame_count = 0;
  }
  stats.last_frame = now;
}

// options and its state are dereferenced at once and must not be null. The resource set comes
// before the materials, GUI, particles and pictures because each of them is handed pointers or
// resources out of it. No screen is made here; finish_preload() does that.
application::application(main_window* window, dx9_device* device, sound_device* sound, dinput_mouse* mouse,
                         startup_options* options)
    : options_(options), settings_(options->state.get(), options->config_path), window_(window), sound_(sound), mouse_(mouse), device_(device), origin_(hires_now()) {
  if (window_ && window_->hwnd) GetWindowRect(window_->hwnd, &window_rect_);
  KREL_LOG(log_debug(), "WND rect: " << window_rect_.left << " " << window_rect_.top << " " << window_rect_.right
                                     << " " << window_rect_.bottom);
  keyboard_layout_ = GetKeyboardLayout(0);
  KREL_LOG(log_debug(), "Current language layout: 0x" << std::hex << reinterpret_cast<std::uintptr_t>(keyboard_layout_));
  now_ = hires_elapsed(origin_);
  previous_frame_ = now_;
  read_resource_list(config_folder + L"preload.txt", preload_list_);

  // The names are joined without a separator, so a non-empty data_prefix has to bring its own
  // trailing slash. Shaders do not use the prefix.
  resource_folders folders;
  folders.shader = L"shader/";
  folders.mesh = options_->data_prefix + L"mesh/";
  folders.skin_mesh = options_->data_prefix + L"skin_mesh/";
  folders.texture = options_->data_prefix + L"texture/";
  folders.cube_texture = options_->data_prefix + L"cube_texture/";
  folders.sound = options_->data_prefix + L"sound/";
  folders.music = options_->data_prefix + L"sound/music/";
  folders.skin_mesh_options = 0;
  sync_ = std::make_unique<gpu_sync>(device_);
  resources_ = std::make_unique<resource_set>(device_, sound_, L"", folders);
  // The shipped game builds the debug overlay (its font, meshes, textures
  // and effect) and lets it go again at the end of construction: it is never
  // installed in the process-wide slot, so what game code queues goes
  // nowhere.
  std::unique_ptr<vis_debug> overlay;
  effect_handle overlay_effect;
  try {
    overlay_effect = resources_->effects->get(L"vis_debug", 1);
  } catch (const std::exception& e) {
    // A device that compiles no effect at all, as for the GUI below.
    KREL_LOG(log_error(), "debug overlay not available: " << e.what());
  }
  if (overlay_effect) {
    const texture_handle black = resources_->textures->get(L"gui/black", 0);
    overlay = std::make_unique<vis_debug>(device_, overlay_effect, black, resources_->textures->get(L"white", 0));
  }
  // Added ahead of the material file and the GUI effect, which are loaded further down; the
  // overlay's effect was requested without it.
  if (resources_->effects_loader) resources_->effects_loader->macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
  debug_camera_.init(1.0f, 500.0f);
  debug_camera_.position = D3DXVECTOR3(0, 0, -10);
  materials_ = std::make_unique<mmgr>(
      material_caches{resources_->textures.get(), resources_->cube_textures.get(), resources_->effects.get()});
  // An empty holder skips the parsing and start-up goes on with the materials unconfigured.
  if (props::props_holder file = props::load_stream(config_folder + L"materials.sp")) materials_->parse_config(*file);
  effect_handle igui;
  try {
    igui = resources_->effects->get(L"igui");
  } catch (const std::exception& e) {
    // Only a device that compiles no effect at all (not even the error
    // effect) gets here; the frame logic runs on without drawing.
    KREL_LOG(log_error(), "in-game GUI not available: " << e.what());
  }
  // Missing fonts end the start-up here.
  if (igui) gui_ = std::make_unique<ingame_gui>(device_, *resources_->textures, igui);
  // gui_ stays null on a device without effects, so the code from here on tests it before use.
  if (gui_) {
    gui_->gui.hover_sound = resources_->static_sounds->get(L"sound/mouse_over");
    gui_->gui.click_sound = resources_->static_sounds->get(L"sound/mouse_click");
    texture_region::from_texture(*resources_->textures, gui_->gui.caret_image, L"cgui/caret");
    gui_->gui.caret_width_factor = 1.0f / 6.0f;
    gui_->load_tables(resources_->textures.get(), resources_->skin_meshes.get(), materials_.get(), config_folder);
  }
  // The particles draw with their own effect and never read the materials.
  particles_ = std::make_unique<particle_manager>(device_, resources_->effects.get(), resources_->textures.get(),
                                                  materials_.get());
  // Stays empty when the GUI effect is missing. The stages are still created, so frame() runs
  // through the pictures in the same way.
  effect_handle pictures_effect;
  if (igui) pictures_effect = resources_->effects->get(L"igui", 1);
  pictures_ = std::make_unique<pic_stages>(device_, pictures_effect);
  if (props::props_holder file = props::load_stream(config_folder + L"start_pics.sp"))
    pictures_->parse(*file, *resources_->textures);
  // The clock is read again so that the time spent loading above is not taken off the first
  // picture.
  now_ = hires_elapsed(origin_);
  pictures_->start(now_);
  preload_index_ = 0;
  overlay.reset();
}

// The screen goes first, while the GUI, particles and resources it can reach through the
// application still exist. The resource set goes last because the others were given raw pointers
// from it. The order is spelled out because implicit destruction, the reverse of declaration,
// would free materials_ before particles_ and gui_, which were both handed a pointer to it.
application::~application() {
  switch_screen(screen_kind::none);
  sync_.reset();
  particles_.reset();
  pictures_.reset();
  gui_.reset();
  materials_.reset();
  debug_font_.reset();
  resources_.reset();
}

void application::end_start_pictures() { pictures_.reset(); }

std::wstring application::screenshot_folder() const {
  return options_->appdata + app_data_subfolder + L"screenshots";
}

// A device without a factory counts as windowed.
bool application::fullscreen() const { return device_->factory() && device_->factory()->fullscreen; }

// Slows the loop while there is little to show. The two waits add up: a lost device in an inactive
// window sleeps 50 + 20 = 70 ms, or 10 ms until preloading ends. The start pictures count as early
// too, since preload_index_ is 0 by then. The loss is checked after sleeping, so the result is
// fresh.
bool application::idle() {
  const bool early = preload_index_ != -1;
  if (device_->lost()) Sleep(early ? 5 : 50);
  if (!active_) Sleep(early ? 5 : 20);
  device_->check_lost();
  return device_->lost();
}

void application::resize(int width, int height) { device_->resize(width, height); }

// The start pictures and the preload steps present their own image and return early. A full frame
// takes input, updates, may switch the screen, then draws and presents.
void application::frame() {
  now_ = hires_elapsed(origin_);
  if (pictures_) {
    pictures_->update(now_);
    if (!pictures_->finished()) {
      IDirect3DDevice9* d = device_->device();
      d->BeginScene();
      pictures_->draw();
      d->EndScene();
      d->Present(nullptr, nullptr, nullptr, nullptr);
      return;
    }
    // Reached in the call in which the pictures finish; the same call goes on to the first preload
    // step.
    pictures_.reset();
  }
  if (preload_index_ != -1) {
    preload_step();
    return;
  }
  // Alt+Enter merely raises this flag. The device is reset here, between scenes, and a request
  // made during the pictures or preloading waits until now.
  if (settings_.fullscreen_toggle) toggle_fullscreen();
  // Used to age the message; screens get the absolute now_ instead.
  const float dt = static_cast<float>(elapsed_seconds(previous_frame_, now_));
  // Nothing below runs while the device is lost, and previous_frame_ stays put, so the next dt
  // spans the whole gap.
  if (device_->lost()) return;
  debug_camera_.matrices(debug_camera_matrices_);
  choose_cursor_mode();
  // Cleared even without a mouse or new input, or the screen would get the last frame's events
  // again.
  events_.clear();
  if (mouse_ && mouse_->has_events()) mouse_->take_events(events_);
  if (screen_) {
    // The screen hears of folded buttons and motion first, then gets the same events raw in
    // update().
    if (!events_.empty()) process_mouse_input(events_);
    const int r = screen_->update(debug_camera_matrices_, now_, events_);
    if (r == screen::quit) {
      PostQuitMessage(0);
      return;
    }
    if (r != screen::stay) {
      switch_screen(requested_screen(r));
      // Saved after the switch, so changes it made to the state are written too. An index outside
      // the profile list means no active profile: the difficulty is not copied, but the file is
      // still saved.
      saved_state& state = *options_->state;
      if (state.active_profile_index >= 0 && state.active_profile_index < static_cast<int>(state.profiles.size()))
        state.active_profile().level_page_difficulty = state.active_profile().difficulty;
      save_state_file(state, options_->config_path);
      // The switch's events belonged to the old screen; the new one must
      // not see the same motion and clicks a second time.
      std::vector<mouse_event> none;
      if (screen_) screen_->update(debug_camera_matrices_, now_, none);
    }
  }
  IDirect3DDevice9* d = device_->device();
  // The stencil bit is masked out, so this clear leaves the stencil buffer alone.
  const DWORD flags = device_->clear_flags_for_depth_format() & ~static_cast<DWORD>(D3DCLEAR_STENCIL);
  d->Clear(0, nullptr, flags, colour_to_argb(clear_colour_[0], clear_colour_[1], clear_colour_[2], clear_colour_[3]),
           1.0f, 0);
  // Runs before BeginScene. Direct3D 9 scenes do not nest, so a screen that opens one has to end
  // it before returning.
  if (screen_) screen_->render();
  d->BeginScene();
  // Once per frame: quads a screen left queued in the GUI's batch are drawn
  // here and the buffer is unlocked before Present; an ended batch does
  // nothing.
  if (gui_) gui_->batch.end();
  if (fps_overlay_enabled) draw_fps();
  draw_message(dt);
  d->EndScene();
  // After the overlay and before Present: the picture holds the scene and
  // any message still showing, but not its own.
  if (screenshot_requested_) {
    // Times the save. If it takes 0.4 s the message gets 2.4 s; the next frame's dt contains those
    // 0.4 s, which leaves about 2.
    const time_stamp t0 = hires_elapsed(origin_);
    message_ = save_screenshot(d, screenshot_folder()).message;
    screenshot_requested_ = false;
    // The slow frame of the save does not eat into the two seconds.
    message_ttl_ = static_cast<float>(elapsed_seconds(t0, hires_elapsed(origin_))) + 2.0f;
  }
  d->Present(nullptr, nullptr, nullptr, nullptr);
  Sleep(0);
  sync_->sync();
  previous_frame_ = now_;
  update_frame_stats(now_, stats_);
}

// Handles one entry per call, so window messages are served between loads. With three entries,
// calls one to three load and the fourth finishes; an empty list finishes on the first call.
void application::preload_step() {
  if (preload_index_ >= static_cast<int>(preload_list_.size())) {
    // Set before finish_preload(), so preloading() is already false while the first screen is
    // being built.
    preload_index_ = -1;
    finish_preload();
    return;
  }
  const resource_list_entry& entry = preload_list_[static_cast<std::size_t>(preload_index_)];
  // Particle files always load: effects cannot find them otherwise.
  if (entry.kind == 'p')
    particles_->load_file(entry.name, config_folder + L"particle/" + entry.name);
  else if (!options_->nopreload)
    resources_->load_list_entry(preload_list_, static_cast<std::size_t>(preload_index_));
  // Entries skipped by nopreload advance the index as well.
  ++preload_index_;
  // Redraws at most every 50 ms. With entries that load in 10 ms, about one call in five presents
  // an image and the others return here.
  if (now_ - loading_drawn_ < one_second / 20) return;
  loading_drawn_ = now_;
  IDirect3DDevice9* d = device_->device();
  const DWORD flags = device_->clear_flags_for_depth_format() & ~static_cast<DWORD>(D3DCLEAR_STENCIL);
  d->Clear(0, nullptr, flags, loading_colour, 1.0f, 0);
  d->BeginScene();
  if (gui_) draw_loading_screen();
  d->EndScene();
  d->Present(nullptr, nullptr, nullptr, nullptr);
}

void application::draw_loading_screen() {
  gui_context& gui = gui_->gui;
  gui_begin_frame(gui, now_);
  const D3DVIEWPORT9& vp = device_->viewport();
  // Positions are in a 1024 by 768 layout scaled to the viewport. The image sits in its centre:
  // 256 + 512 + 256 = 1024 and 128 + 512 + 128 = 768.
  const layout_scale s{1024, 768, static_cast<int>(vp.Width), static_cast<int>(vp.Height)};
  // Images appear only in the GUI's drawing run, which this is.
  if (gui.drawing) gui_image(gui_->loading_image, gui_white, gui, scale_rect_xywh(s, 256, 128, 512, 512));
  // The index has already moved on, so the entry just loaded counts as progress.
  const int dots = loading_dot_count(preload_index_, static_cast<int>(preload_list_.size()));
  for (int k = 0; k < dots && gui.drawing; ++k)
    gui_image(gui_->loading_dot, gui_white, gui, scale_rect_xywh(s, 261 + 50 * k, 560, 50, 50));
  gui_end_frame(gui, true);
}

// The effect files come after the particle files of the preload list, which they refer to. A level
// name in the options leads straight into the game instead of the menu. loading_finished is set
// last, once the first screen has been entered and updated.
void application::finish_preload() {
  now_ = hires_elapsed(origin_);
  debug_font_ = std::make_unique<dx_font>(device_, L"Arial", 12);
  particles_->load_files(config_folder + L"effect/*.sp");
  switch_screen(options_->level_name.empty() ? screen_kind::menu : screen_kind::game);
  loading_finished = true;
}

void application::draw_fps() {
  if (!debug_font_) return;
  wchar_t text[64];
  std::swprintf(text, 64, L"%.2f/%.2fms", stats_.frames_per_second, stats_.seconds_per_frame * 1000.0);
  const std::wstring line(text);
  RECT m{0, 0, 200, 200};
  debug_font_->measure(line, m);
  const LONG width = m.right - m.left, height = m.bottom - m.top;
  // Keeps the text 4 pixels off the right edge: in a viewport 1024 wide, a text 120 wide starts at
  // 900 and ends at 1020.
  const LONG left = static_cast<LONG>(device_->viewport().Width) - width - 4;
  const float white[4] = {1, 1, 1, 1};
  debug_font_->draw(white, RECT{left, 2, left + width, height + 2}, line);
}

// Draws first and ages afterwards, so a new message is seen for at least one frame however long dt
// is. Without a font the time still runs down.
void application::draw_message(float dt) {
  if (message_ttl_ <= 0) return;
  if (debug_font_) {
    // Opaque until half a second is left, then fading: 1.5 s left gives 1, 0.25 s gives 0.5.
    const float colour[4] = {1, 1, 1, std::min(2.0f * message_ttl_, 1.0f)};
    debug_font_->draw(colour, RECT{0, 0, 1024, 200}, message_.substr(0, 519));
  }
  message_ttl_ -= dt;
}

// The old screen is destroyed before the new one is built, so the two never exist together. With
// screen_kind::none, or without a maker, no screen is left.
void application::switch_screen(screen_kind kind) {
  screen_.reset();
  saved_state& state = *options_->state;
  if (kind == screen_kind::menu) {
    const int page = prepare_menu_switch(state, settings_);
    if (maker_) screen_ = maker_(*this, kind, page, std::wstring());
  } else if (kind == screen_kind::game) {
    const std::wstring level = prepare_game_switch(state, settings_, options_->level_name);
    if (maker_) screen_ = maker_(*this, kind, menu_page_default, level);
  }
  if (!screen_) return;
  const time_stamp now = hires_elapsed(origin_);
  screen_->enter(now);
  std::vector<mouse_event> none;
  // One update without input, so the screen has been updated before its first render(), which can
  // follow in the same frame.
  screen_->update(debug_camera_matrices_, now, none);
  // The activation message came before this screen existed, so it is told about the lost focus
  // here.
  if (!active_) screen_->notify(screen::focus_lost);
}

// Changes the factory's setup and the window style first, then resets the device, then places the
// window. Needs a window and a factory.
void application::toggle_fullscreen() {
  // No valid mode equals -1, so the next choose_cursor_mode() applies its choice again even if it
  // is the same.
  cursor_mode_ = -1;
  dx9_device_factory* f = device_->factory();
  const window_size defaults =
      default_window_size(static_cast<int>(f->desktop_mode.Width), static_cast<int>(f->desktop_mode.Height));
  HWND hwnd = window_->hwnd;
  KREL_LOG(log_gfx(), "Toggle fullscreen!" << " style: " << std::hex << static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE))
                                           << "ex-style: " << static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  // Lowered before the attempt, so a failed switch is not repeated in the next frame.
  settings_.fullscreen_toggle = false;
  if (f->fullscreen) {
    f->setup_windowed();
    set_style(*window_, window_->windowed_style);
    set_exstyle(*window_);
    window_->set_client_size(defaults.width, defaults.height);
  } else {
    // Taken while the window still has its frame and place, to be restored on the way back.
    window_->saved_rect_valid = GetWindowRect(hwnd, &window_->saved_window_rect) != 0;
    set_style(*window_, 0);
    if (!f->setup_fullscreen(static_cast<int>(f->desktop_mode.Width), static_cast<int>(f->desktop_mode.Height),
                             static_cast<int>(f->desktop_mode.RefreshRate))) {
      // No mode of the desktop's size: the factory stayed windowed, so the
      // window keeps its frame.
      set_style(*window_, window_->windowed_style);
      set_exstyle(*window_);
    }
  }
  // Stores the mode actually reached, which is still windowed when setup_fullscreen() failed.
  options_->state->fullscreen = f->fullscreen;
  if (!f->fullscreen) ShowWindow(hwnd, SW_SHOWNORMAL);
  // Has to come before the reset: Direct3D 9 refuses one while resources in the default pool are
  // still held.
  device_->notify_lost();
  device_->reset_device();
  if (!f->fullscreen) {
    if (window_->saved_rect_valid) {
      const RECT& r = window_->saved_window_rect;
      // HWND_NOTOPMOST takes the window out of the topmost group. The saved rectangle supplies the
      // position; its size is then replaced by the default client size.
      SetWindowPos(hwnd, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    }
    window_->set_client_size(defaults.width, defaults.height);
  }
}

void application::set_mouse_acquired(bool on) {
  if (mouse_) mouse_->set_acquired(on);
}

// Mode 1 reads the acquired mouse device; in mode 0 message() feeds the mouse from window messages
// instead. Nothing happens until the mode changes.
void application::choose_cursor_mode() {
  // The qualifier is needed because this member hides the free function of the same name.
  const int mode = krel::choose_cursor_mode(fullscreen(), cursor().wanted);
  if (mode == cursor_mode_) return;
  cursor().suppressed = mode == 0;
  if (mouse_) {
    // DirectInput expects the cooperative level before the device is acquired.
    mouse_->set_cooperative_level(window_->hwnd, cooperative_flags(mode));
    mouse_->set_acquired(mode == 1);
  }
  cursor_mode_ = mode;
  // The next WM_MOUSEMOVE then starts from a fresh position instead of reporting the change of
  // source as motion.
  rebase_mouse_ = true;
}

int application::window_event(window_event_kind kind, WPARAM wparam, LPARAM lparam) {
  switch (kind) {
    case window_event_kind::set_cursor:  // the device draws no cursor of its own
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return 1;
    case window_event_kind::activate: {
      KREL_LOG(log_debug(), "wndmsg_activate: w: " << static_cast<std::uint64_t>(wparam) << " l: "
                                                   << static_cast<std::int64_t>(lparam));
      // The low word holds the activation state; the high word tells whether the window is
      // minimised and is left out.
      const bool new_active = LOWORD(wparam) != WA_INACTIVE;
      set_mouse_acquired(new_active && cursor_mode_ != 0);
      // active_ still holds the old value here, so focus_lost is sent on a real change from active
      // to inactive; it is updated at the end for that reason.
      if (active_ && !new_active && screen_) screen_->notify(screen::focus_lost);
      if (screen_) screen_->notify(new_active ? screen::became_active : screen::became_inactive);
      // Keys released while the window is inactive never reach it.
      if (!new_active) key_state_.fill(0);
      active_ = new_active;
      return 0;
    }
    default: return 0;
  }
}

// Brings the arrow back when a pointer is wanted and mode 0 is in force but none is set.
// WM_MOUSEMOVE does the opposite for a screen that wants none.
void application::cursor_check() {
  if (cursor().wanted && !GetCursor() && cursor_mode_ == 0) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

LRESULT application::message(HWND, UINT message, WPARAM wparam, LPARAM lparam, bool&) {
  switch (message) {
    case WM_INPUTLANGCHANGE:
      keyboard_layout_ = reinterpret_cast<HKL>(lparam);
      KREL_LOG(log_debug(), "Language layout: 0x" << std::hex << static_cast<std::uint64_t>(lparam));
      break;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. WM_SYSKEYDOWN can also arrive without Alt when no window
      // has the focus.
      if (wparam == VK_RETURN && (static_cast<std::uint64_t>(lparam) & (1u << 29))) settings_.fullscreen_toggle = true;
      break;
    case WM_LBUTTONDOWN:
      if (fullscreen()) set_mouse_acquired(cursor_mode_ == 1);
      // In mode 0 the device is not acquired, so the button has to be injected from the window
      // message.
      if (cursor_mode_ == 0 && mouse_) mouse_->inject_button(true);
      break;
    case WM_LBUTTONUP:
      if (cursor_mode_ == 0 && mouse_) mouse_->inject_button(false);
      break;
    case WM_MOUSEMOVE: {
      if (cursor_mode_ != 0) break;
      // Client coordinates are signed: left of or above the window they
      // are negative.
      const int x = static_cast<std::int16_t>(LOWORD(lparam));
      const int y = static_cast<std::int16_t>(HIWORD(lparam));
      // Set after a mode change or a menu or sizing loop, when the pointer may be somewhere else
      // entirely. The old position is forgotten so that the jump does not count as motion, and the
      // GUI's pointer is put directly in place.
      if (rebase_mouse_) {
        if (mouse_) mouse_->forget_position();
        if (gui_) {
          gui_->gui.mouse_x = x;
          gui_->gui.mouse_y = y;
        }
        rebase_mouse_ = false;
      }
      // Client y grows downwards; the sign turns it so that the injected y grows upwards.
      if (mouse_) mouse_->inject_position(x, -y);
      if (!cursor().wanted && GetCursor()) SetCursor(nullptr);
      break;
    }
    case WM_MOUSEACTIVATE:
    case WM_RBUTTONDOWN:
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      set_mouse_acquired(cursor_mode_ == 1);
      cursor_check();
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // Windows runs its own loop while a menu is open or the window is moved or sized, and needs
      // the mouse for it. The device is released until the matching exit message, which takes it
      // back in mode 1.
      rebase_mouse_ = true;
      set_mouse_acquired(false);
      cursor_check();
      break;
    default: break;
  }
  return 0;
}

// The screen gets the key first, then the characters it produces. One key can yield several
// characters or none.
void application::key(int virtual_key, LPARAM lparam, bool down) {
  if (pictures_ && down && virtual_key == VK_ESCAPE) pictures_->skip(hires_elapsed(origin_));
  if (screen_) {
    screen_->on_key(virtual_key, down);
    if (down) {
      wchar_t buffer[16];
      // Tells merely whether the upper half of lparam is non-zero. As 0 or 1 it keeps bit 15
      // clear, which ToUnicodeEx would read as a key release.
      const UINT scan = (static_cast<std::uint64_t>(lparam) & 0xFFFF0000u) ? 1 : 0;
      const int n = ToUnicodeEx(static_cast<UINT>(virtual_key), scan, key_state_.data(), buffer, 16, 0, keyboard_layout_);
      // A dead key returns a negative count and an untranslatable key 0; neither enters the loop.
      for (int i = 0; i < n && screen_; ++i) {
        switch (filter_char(buffer[i])) {
          case char_verdict::accept: screen_->on_char(buffer[i]); break;
          case char_verdict::discard:
            KREL_LOG(log_debug(), "wchar_t: 0x" << std::hex << static_cast<unsigned>(buffer[i]) << " discarded");
            break;
          case char_verdict::drop: break;
        }
      }
    }
  }
  // Taken on release because Windows sends no ordinary key-down message for Print Screen. frame()
  // saves the picture before its next Present.
  if (!down && virtual_key == VK_SNAPSHOT) screenshot_requested_ = true;
  // 0x80 is the bit ToUnicodeEx reads as held, so a Shift recorded here affects the keys that
  // follow. Written after the translation, which therefore sees the state before this key. The
  // mask keeps the index within the 256 entries.
  key_state_[static_cast<std::size_t>(virtual_key) & 0xFF] = down ? 0x80 : 0;
}

// The sink holds the screen as a raw pointer, so the screen must not be replaced during the
// folding. mouse_state_ carries the totals and buttons over to the next call.
void application::process_mouse_input(const std::vector<mouse_event>& events) {
  screen_mouse_sink sink(screen_.get(), debug_camera_drag_, debug_camera_);
  fold_mouse_events(mouse_state_, events, sink);
}

}  // namespace krel
