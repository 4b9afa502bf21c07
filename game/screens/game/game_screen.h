#pragma once
// The screen in which the game is played: the level in play, the camera,
// the music and one-shot sounds around the run's state machine.
#include <memory>
#include <string>

#include "engine/gfx/atlas/texture_region.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_event.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/achievements/achievement_dialog.h"
#include "game/app/screen.h"
#include "game/level/setup/game_camera.h"
#include "game/level/setup/level_setup.h"
#include "game/play/ball/ball_type.h"
#include "game/play/bricks/brick_class.h"
#include "game/play/common/game_record.h"
#include "game/play/common/sound_slots.h"
#include "game/screens/game/game_run.h"
#include "game/screens/game/run_world.h"

namespace krel {

class application;
class dx9_device;
class mmgr;
class particle_manager;
class ingame_gui;
struct session_settings;
struct saved_state;

// The brick classes of config/brick_config.sp. Without them every level
// would be built brickless and count as cleared at once, so a missing or
// unreadable file is fatal.
play::brick_class_map load_required_brick_classes(const std::wstring& config_folder = L"config/");

struct game_screen_context {
  dx9_device* device = nullptr;
  mmgr* materials = nullptr;
  resource_set* resources = nullptr;
  particle_manager* particles = nullptr;
  ingame_gui* gui = nullptr;
  session_settings* session = nullptr;
  saved_state* state = nullptr;
  // The file of the first level (under "data/"); empty for the profile's.
  std::wstring level_name;
  // False under "nomusic" and "nosound".
  bool music = true;
};

class game_screen final : public screen, public game::run_world {
 public:
  explicit game_screen(const game_screen_context& context);
  ~game_screen() override;

  void enter(const time_stamp& now) override;
  int update(const camera_matrices& debug_camera, const time_stamp& now, std::vector<mouse_event>& events) override;
  void render() override;
  void notify(int what) override;
  void mouse_move(int dx, int dy) override;
  void mouse_button(int button, int down) override;
  void on_char(int) override {}
  void on_key(int virtual_key, bool down) override;

  const game::game_run& run() const { return *run_; }
  play::arena* current_arena() const { return arena_.get(); }

 private:
  // run_world
  int balls_in_play() const override;
  int bricks_left() const override;
  bool carriers_falling() const override;
  game::carrier_counts counts() const override;
  bool projectile_destroyed_brick() const override;
  void lose_ball() override;
  void finish_level() override;
  void new_ball() override;
  void drop_next_level_carrier(time_stamp game_time) override;
  int load_level(int level) override;
  void step(time_stamp game_time) override;
  void present_achievement(int id, time_stamp screen_time) override;
  void update_achievement(time_stamp screen_time) override;
  bool achievement_finished() const override;

  void update_camera();
  layout_scale layout() const;
  // The GUI callback: the popup, then the page of the current state.
  void game_gui(gui_context& gui);
  void popup_gui(gui_context& gui);
  void stats_gui(gui_context& gui);
  // False once its OK ended the page.
  bool achievements_gui(gui_context& gui);
  void draw_banner(gui_context& gui);
  void draw_hud(gui_context& gui);
  void draw_fade(gui_context& gui);
  void draw_pause_overlay(gui_context& gui);

  game_screen_context context_;
  play::brick_class_map brick_classes_;
  game_camera camera_;
  camera_matrices camera_matrices_{};
  std::shared_ptr<const play::ball_type> ball_type_;
  play::bat_model bat_model_;
  play::sound_slots slots_;
  std::unique_ptr<achievement_dialog> dialog_;
  std::unique_ptr<play::arena> arena_;
  // The 2-D layer's pictures from the game's atlas.
  struct gui_images {
    texture_region heart, level_icon, black, popup, ok, ok_pressed, yes, yes_pressed, no, no_pressed, ach_background;
  } images_;
  std::vector<gui_event> gui_events_;
  time_stamp stats_clock_ = 0;  // screen time, moved on in steps of 0.1 s
  sound_handle stats_item_;
  effect_handle gui_effect_;
  sound_handle music_;
  sound_handle level_complete_;
  int bat_units_ = 0;  // 0..600 mouse units across the rail
  bool first_level_loaded_ = false;
  // Set when a level's bat rail is open on a side: the screen asks for the
  // menu at its next update.
  bool unplayable_level_ = false;
  std::unique_ptr<game::game_run> run_;
};

// Makes the game screen for the application's screen switch.
std::unique_ptr<screen> make_game_screen(application& app, const std::wstring& level_name);

}  // namespace krel
