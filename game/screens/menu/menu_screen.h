#pragma once
// The screen before and between games: a camera flying over a level scene,
// the menu music, and the pages on top, each switch behind a fade.
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/fader.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/gui/gui_event.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/app/screen.h"
#include "game/play/common/sound_slots.h"
#include "game/screens/menu/menu_arena.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_page_context.h"
#include "game/screens/menu/menu_page_state.h"

namespace krel {

class achievement_dialog;
class application;
class dx9_device;
class ingame_gui;
class mmgr;
class particle_manager;
class sound_device;
struct session_settings;

struct menu_screen_context {
  dx9_device* device = nullptr;
  resource_set* resources = nullptr;
  ingame_gui* gui = nullptr;
  session_settings* session = nullptr;
  sound_device* sound = nullptr;  // null: silent
  mmgr* materials = nullptr;
  particle_manager* particles = nullptr;
  bool game_finished = false;  // the finished page opens first: music silent
  bool music = true;           // false under -nomusic and -nosound
  std::wstring data_folder = L"data/";
  std::wstring config_folder = L"config/";
};

class menu_screen final : public screen, public menu_page_host {
 public:
  // Throws "Failed to load atlas" without the menu atlas, and what the
  // background scene throws.
  explicit menu_screen(const menu_screen_context& context);
  ~menu_screen() override;

  void enter(const time_stamp& now) override;
  int update(const camera_matrices& debug_camera, const time_stamp& now, std::vector<mouse_event>& events) override;
  void render() override;
  void notify(int what) override;
  void mouse_move(int, int) override {}
  void mouse_button(int, int) override {}
  void on_char(int code) override;
  void on_key(int virtual_key, bool down) override;

  // menu_page_host
  void go_to_screen(menu_page page) override;
  void set_screen(menu_page page) override;
  sound* music() override { return music_.get(); }
  menu_arena* completion_scene() override { return completion_.get(); }
  std::unique_ptr<menu_page_extra>& page_extra() override { return page_extra_; }

  const menu_page_state& state() const { return state_; }
  menu_page_state& state() { return state_; }
  const fader& screen_fader() const { return fader_; }
  const menu_images& images() const { return images_; }

 private:
  void menu_gui_run(gui_context& gui);
  menu_arena& shown_scene() { return completion_ ? *completion_ : *background_; }
  layout_scale layout() const;
  menu_arena_context arena_context();

  menu_screen_context context_;
  fader fader_{0.5f, 0.5f};
  menu_page_state state_;
  atlas atlas_;
  menu_images images_;
  play::sound_slots slots_;
  std::unique_ptr<menu_arena> background_;
  std::unique_ptr<menu_arena> completion_;
  camera_matrices camera_{};
  sound_handle music_;
  std::unique_ptr<achievement_dialog> dialog_;
  std::unique_ptr<menu_page_extra> page_extra_;
  std::vector<gui_event> gui_events_;
  time_stamp start_time_ = 0;
  time_stamp elapsed_ = 0;
};

// The menu for the application's screen switch, opening on page (0: the
// main page).
std::unique_ptr<screen> make_menu_screen(application& app, int page);

}  // namespace krel
