#pragma once
// What every menu page works with. The menu screen builds one for each run
// of its GUI callback; tests build one over a stand-in host without a
// device. Pages are free functions taking this context.
#include <memory>

#include "engine/core/clock.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/layout.h"
#include "game/screens/menu/menu_page.h"
#include "game/screens/menu/menu_page_state.h"

namespace krel {

class achievement_dialog;
class font;
class ingame_gui;
class menu_arena;
class mmgr;
class sound;
class sound_device;
struct menu_images;
struct resource_set;
struct saved_state;
struct session_settings;

// Something a page keeps while it is shown (the help book): dropped at
// every page switch, so a page makes it afresh when it finds none.
class menu_page_extra {
 public:
  virtual ~menu_page_extra() = default;
};

// The screen's side of the pages: switching pages and what belongs to the
// screen itself.
class menu_page_host {
 public:
  virtual ~menu_page_host() = default;
  // Behind a fade-out and fade-in.
  virtual void go_to_screen(menu_page page) = 0;
  // At once, in this frame.
  virtual void set_screen(menu_page page) = 0;
  // The menu music; null when none plays.
  virtual sound* music() = 0;
  // The game-finished scene while page 9 shows it, else null.
  virtual menu_arena* completion_scene() = 0;
  virtual std::unique_ptr<menu_page_extra>& page_extra() = 0;
};

struct menu_page_context {
  menu_page_host& host;
  menu_page_state& state;
  gui_context& gui;
  layout_scale layout;  // 1024 x 768 onto the viewport
  const font& title_font;  // geekabyte2
  const font& body_font;   // centurygothic
  const menu_images& images;
  session_settings& session;
  saved_state& saved;
  sound_device* sound = nullptr;           // null: no sound output
  ingame_gui* igui = nullptr;              // null in tests without a device
  achievement_dialog* achievements = nullptr;
  // The models of the help book; null in tests without a device.
  resource_set* resources = nullptr;
  const mmgr* materials = nullptr;
  time_stamp elapsed = 0;  // since the menu was entered
  bool fullscreen = false;  // the device is in full screen now
};

// Pages switch their controls off and on through this, never by writing
// gui.disabled: once leaving is set nothing takes clicks any more.
inline void menu_set_disabled(menu_page_context& c, bool disabled) { c.gui.disabled = disabled || c.state.leaving; }

// The GUI callback's body: the page of state.page.
void menu_gui(menu_page_context& c);

}  // namespace krel
