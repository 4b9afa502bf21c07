#pragma once
// The game's top-level object between the platform and the screens: owns
// the shared graphics resources, walks the preload list behind a loading
// screen, then runs the current screen once per frame.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_drag.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/cameras/free_camera.h"
#include "engine/gfx/resources/resource_list.h"
#include "engine/platform/input/dinput_mouse.h"
#include "engine/platform/main_window.h"
#include "game/app/mouse_folding.h"
#include "game/app/screen.h"
#include "game/app/screen_switch.h"
#include "game/gui/ingame_gui.h"
#include "game/startup/startup_options.h"

namespace krel {

class dx9_device;
class particle_manager;
class dx_font;
class gpu_sync;
class mmgr;
class pic_stages;
class resource_set;
class sound_device;

struct frame_stats {
  time_stamp window_start = 0;
  time_stamp last_frame = 0;
  std::uint32_t frame_count = 0;
  double frames_per_second = 0;
  double summed_seconds = 0;
  double seconds_per_frame = 0;
};
void update_frame_stats(time_stamp now, frame_stats& stats);

class application : public window_client, public mouse_listener, public key_listener, public message_hook {
 public:
  // Builds the menu (opening menu_page) or the game (with the level name,
  // empty for the profile's level). Set by the code of the screens; without
  // one a switch leaves no screen.
  using screen_maker = std::function<std::unique_ptr<screen>(application& app, screen_kind kind, int menu_page,
                                                             const std::wstring& level_name)>;

  // Nothing passed in is owned. mouse may be null (no DirectInput mouse):
  // then no mouse input reaches the screens.
  application(main_window* window, dx9_device* device, sound_device* sound, dinput_mouse* mouse,
              startup_options* options);
  ~application() override;
  application(const application&) = delete;
  application& operator=(const application&) = delete;

  void frame() override;
  void resize(int width, int height) override;
  int window_event(window_event_kind kind, WPARAM wparam, LPARAM lparam) override;
  bool idle() override;

  void move(int, int) override {}
  void button(int, bool) override {}
  void key(int virtual_key, LPARAM lparam, bool down) override;
  LRESULT message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  void switch_screen(screen_kind kind);
  void finish_preload();
  void process_mouse_input(const std::vector<mouse_event>& events);

  void set_screen_maker(screen_maker maker) { maker_ = std::move(maker); }
  // The current screen wants a pointer (menus) or not (play).
  void set_cursor_wanted(bool wanted) { cursor().wanted = wanted; }

  screen* current_screen() const { return screen_.get(); }
  session_settings& settings() { return settings_; }
  resource_set* resources() const { return resources_.get(); }
  particle_manager* particles() const { return particles_.get(); }
  const resource_list& preload_list() const { return preload_list_; }
  mmgr* materials() const { return materials_.get(); }
  free_camera& debug_camera() { return debug_camera_; }
  const camera_matrices& debug_camera_matrices() const { return debug_camera_matrices_; }
  camera_drag& debug_camera_drag() { return debug_camera_drag_; }
  dx9_device* device() const { return device_; }
  sound_device* sound() const { return sound_; }
  startup_options* options() const { return options_; }
  time_stamp origin() const { return origin_; }
  const frame_stats& stats() const { return stats_; }
  bool active() const { return active_; }
  int cursor_mode() const { return cursor_mode_; }
  bool cursor_suppressed() const { return cursor().suppressed; }
  // The shared 2-D context of both screens; null when the device cannot
  // draw it (a device without effects).
  ingame_gui* gui() const { return gui_.get(); }
  bool screenshot_requested() const { return screenshot_requested_; }
  // "screenshots" under the per-user folder start-up chose.
  std::wstring screenshot_folder() const;
  bool preloading() const { return preload_index_ != -1; }
  // The start pictures while they play; null once they have ended.
  pic_stages* pictures() const { return pictures_.get(); }
  // Ends them at once, for tests and tools that want what comes after.
  void end_start_pictures();
  // Shown at the top left for seconds, fading out in the last half second.
  void show_message(const std::wstring& text, float seconds) {
    message_ = text;
    message_ttl_ = seconds;
  }
  const std::wstring& message_text() const { return message_; }
  float message_ttl() const { return message_ttl_; }
  dx_font* debug_font() const { return debug_font_.get(); }
  // The frame-time text at the top right of the screen.
  void draw_fps();
  const std::array<BYTE, 256>& key_state() const { return key_state_; }
  const mouse_state& mouse_input() const { return mouse_state_; }

 private:
  void choose_cursor_mode();
  void toggle_fullscreen();
  void preload_step();
  void draw_loading_screen();
  void cursor_check();
  void draw_message(float dt);
  void set_mouse_acquired(bool on);
  cursor_flags& cursor() { return gui_ ? gui_->cursor : own_cursor_; }
  const cursor_flags& cursor() const { return gui_ ? gui_->cursor : own_cursor_; }
  bool fullscreen() const;

  startup_options* options_;
  session_settings settings_;
  main_window* window_;
  RECT window_rect_{};
  sound_device* sound_;
  dinput_mouse* mouse_;
  mouse_state mouse_state_;
  dx9_device* device_;
  time_stamp origin_;
  time_stamp now_ = 0;
  time_stamp previous_frame_ = 0;
  frame_stats stats_;
  std::array<float, 4> clear_colour_{48.0f / 255.0f, 96.0f / 255.0f, 144.0f / 255.0f, 1.0f};
  std::unique_ptr<gpu_sync> sync_;
  std::unique_ptr<resource_set> resources_;
  std::unique_ptr<ingame_gui> gui_;
  std::unique_ptr<particle_manager> particles_;
  std::unique_ptr<dx_font> debug_font_;  // made when preloading ends
  std::unique_ptr<mmgr> materials_;
  free_camera debug_camera_;
  camera_matrices debug_camera_matrices_{};
  free_camera_drag debug_camera_drag_;
  bool active_ = true;
  bool screenshot_requested_ = false;
  int cursor_mode_ = -1;
  bool rebase_mouse_ = false;
  cursor_flags own_cursor_;  // only while there is no GUI
  int preload_index_ = 0;
  resource_list preload_list_;
  time_stamp loading_drawn_ = 0;
  std::wstring message_;
  float message_ttl_ = 0;
  std::unique_ptr<screen> screen_;
  screen_maker maker_;
  HKL keyboard_layout_ = nullptr;
  std::array<BYTE, 256> key_state_{};
  std::vector<mouse_event> events_;
  std::unique_ptr<pic_stages> pictures_;
};

}  // namespace krel
