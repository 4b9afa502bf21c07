#pragma once
// One of the game's two screens (menu, game). The application holds exactly
// one once preloading is over, drives it every frame and replaces it when
// its update asks for another.
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/platform/input/mouse_event.h"

namespace krel {

// What application::switch_screen makes; none only removes the current one.
enum class screen_kind { none = -1, menu = 1, game = 2 };

class screen {
 public:
  enum update_result { stay = 0, quit = -1, to_menu = 1, to_game = 2 };
  enum notice { focus_lost = 0, became_active = 1, became_inactive = 2 };

  virtual ~screen() = default;
  // Times are relative to the application's start.
  virtual void enter(const time_stamp& now) = 0;
  // debug_camera: the application's mouse-driven debug camera of this
  // frame; events: this frame's mouse events, in order.
  virtual int update(const camera_matrices& debug_camera, const time_stamp& now, std::vector<mouse_event>& events) = 0;
  // Brackets its own BeginScene/EndScene.
  virtual void render() = 0;
  virtual void notify(int what) = 0;
  // Summed motion of the frame; dy positive upwards.
  virtual void mouse_move(int dx, int dy) = 0;
  // button 1 left, 2 right, 3 middle, 4 fourth; down 1 or 0.
  virtual void mouse_button(int button, int down) = 0;
  virtual void on_char(int code) = 0;
  virtual void on_key(int virtual_key, bool down) = 0;
};

// The screen an update result other than stay and quit asks for.
inline screen_kind requested_screen(int update_result) {
  if (update_result == screen::to_menu) return screen_kind::menu;
  if (update_result == screen::to_game) return screen_kind::game;
  return screen_kind::none;
}

}  // namespace krel
