#pragma once
// The menu's pages without a device: a GUI context of its own at the
// layout's size (so layout units are pixels), fonts of fallback glyphs,
// pictures without textures, and a host that records page switches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_event.h"
#include "engine/gfx/gui/member_delegate.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_page_context.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel::menu_testing {

class recording_host final : public menu_page_host {
 public:
  explicit recording_host(menu_page_state& state) : state_(state) {}
  void go_to_screen(menu_page page) override {
    faded_to.push_back(page);
    if (page == menu_page::levels) state_.new_game_mode = false;
  }
  void set_screen(menu_page page) override {
    state_.previous_page = state_.page;
    state_.page = page;
  }
  sound* music() override { return nullptr; }
  menu_arena* completion_scene() override { return nullptr; }
  std::unique_ptr<menu_page_extra>& page_extra() override { return extra_; }

  std::vector<menu_page> faded_to;

 private:
  menu_page_state& state_;
  std::unique_ptr<menu_page_extra> extra_;
};

class menu_page_fixture : public ::testing::Test {
 protected:
  ~menu_page_fixture() override { std::filesystem::remove(config_path_); }

  static std::wstring temp_config_path() {
    return (std::filesystem::temp_directory_path() /
            ("menu_pages_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".stream"))
        .wstring();
  }

  // One frame of the GUI over the events, as the menu screen runs it.
  void frame(const std::vector<gui_event>& events = {}) {
    now_ += one_second / 50;
    gui_begin_frame(gui, now_);
    gui_run_frame(gui, events, member_delegate::bind<&menu_page_fixture::run_pages>(this));
  }
  // A click at a layout point: there, press, release, each a frame.
  void click(int x, int y) {
    frame({gui_event::move(x - gui.mouse_x, y - gui.mouse_y)});
    frame({gui_event::button(0, true)});
    frame({gui_event::button(0, false)});
  }
  void type(const std::wstring& text) {
    std::vector<gui_event> events;
    for (wchar_t ch : text) events.push_back(gui_event::character(static_cast<std::uint16_t>(ch)));
    frame(events);
  }
  profile& add_profile(const std::wstring& name) {
    profile p;
    p.name = name;
    saved.profiles.push_back(p);
    saved.active_profile_index = static_cast<int>(saved.profiles.size()) - 1;
    return saved.profiles.back();
  }

  gui_context gui{nullptr};
  font text_font;
  menu_images images;
  saved_state saved;
  std::wstring config_path_ = temp_config_path();
  session_settings session{&saved, config_path_};
  menu_page_state state;
  recording_host host{state};

 private:
  void run_pages(gui_context& g) {
    menu_page_context c{host, state, g, layout_scale{}, text_font, text_font, images, session, saved};
    c.elapsed = now_;  // the menu entered at 0
    menu_gui(c);
  }
  time_stamp now_ = 0;
};

}  // namespace krel::menu_testing
