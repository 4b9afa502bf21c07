#pragma once
// The menu's pages over the built run folder on a real device: the game's
// fonts, texts, materials and menu pictures, a saved state and settings of
// the test's own, and frames driven with synthetic GUI events at layout
// points. With ZENTAVIK_MENU_SHOTS set to a folder, shot() saves the frame
// there as a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/props/props_loader.h"
#include "engine/core/string_table.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/testing/run_folder_device.h"
#include "game/gui/ingame_gui.h"
#include "game/achievements/achievement_dialog.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_page_context.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"
#include "port/d3dx9.h"

namespace krel::testing {

constexpr int k_width = 1024, k_height = 768;

// The screen's side as the pages see it: page switches are recorded, the
// extra is kept, the music is a stand-in.
class recording_host final : public menu_page_host {
 public:
  void go_to_screen(menu_page page) override { faded_to.push_back(page); }
  void set_screen(menu_page page) override { switched_to.push_back(page); }
  sound* music() override { return music_sound; }
  menu_arena* completion_scene() override { return nullptr; }
  std::unique_ptr<menu_page_extra>& page_extra() override { return extra; }

  std::vector<menu_page> faded_to, switched_to;
  sound* music_sound = nullptr;
  std::unique_ptr<menu_page_extra> extra;
};

class menu_device_test : public run_folder_device_test {
 protected:
  void SetUp() override {
    open_run_folder(k_width, k_height);
    if (IsSkipped() || HasFatalFailure()) return;
    igui = std::make_unique<ingame_gui>(dx.get(), *resources->textures, resources->effects->get(L"igui"));
    igui->gui.viewport_width = k_width;
    igui->gui.viewport_height = k_height;
    texture_region::from_texture(*resources->textures, igui->gui.caret_image, L"cgui/caret");
    igui->load_tables(resources->textures.get(), resources->skin_meshes.get(), materials.get());
    props::props_holder lang = props::load_stream(L"config/lang.sp");
    ASSERT_TRUE(lang);
    string_table_load(*lang);
    atlas menu_atlas;
    load_atlas(L"data/atlas/menu_gui.tai", menu_atlas);
    load_menu_images(*resources->textures, menu_atlas, igui->images, igui->level_sequence, images);
    dialog = std::make_unique<achievement_dialog>(achievement_cues{}, igui.get(), nullptr);
    dialog->reset(0);
    config_path = std::filesystem::temp_directory_path() /
                  ("menu_pages_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".stream");
    settings = std::make_unique<session_settings>(&saved, config_path.wstring());
  }
  void TearDown() override {
    std::filesystem::remove(config_path);
    host.extra.reset();
    dialog.reset();
    igui.reset();
    close_run_folder();
    string_table_clear();
  }

  menu_page_context context() {
    menu_page_context c{host,   state, igui->gui, {1024, 768, k_width, k_height}, *igui->geekabyte2,
                        *igui->centurygothic, images, *settings, saved};
    c.igui = igui.get();
    c.achievements = dialog.get();
    c.resources = resources.get();
    c.materials = materials.get();
    c.elapsed = elapsed;
    return c;
  }

  // A move from wherever the pointer is to the layout point.
  gui_event move_to(int x, int y) {
    const gui_event e = gui_event::move(x * k_width / 1024 - mouse_x, y * k_height / 768 - mouse_y);
    mouse_x = x * k_width / 1024;
    mouse_y = y * k_height / 768;
    return e;
  }
  // Press and release at the layout point, within one frame.
  std::vector<gui_event> click(int x, int y) {
    return {move_to(x, y), gui_event::button(0, true), gui_event::button(0, false)};
  }

  // One frame of the page: the GUI with the events, then the replay.
  void frame(const std::vector<gui_event>& events = {}) {
    gui_begin_frame(igui->gui, elapsed);
    gui_run_frame(igui->gui, events, member_delegate::bind<&menu_device_test::run_page>(this));
    IDirect3DDevice9* d = gpu.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    igui->batch.begin();
    gui_end_frame(igui->gui, false);
    igui->batch.end();
    d->EndScene();
  }

  void shot(const char* name) { save_back_buffer_to(gpu.device, "ZENTAVIK_MENU_SHOTS", name); }

  D3DCOLOR pixel(int x, int y) { return gpu.pixel(x, y); }

  std::function<void(menu_page_context&)> page;
  std::unique_ptr<ingame_gui> igui;
  std::unique_ptr<achievement_dialog> dialog;
  menu_images images;
  menu_page_state state;
  recording_host host;
  saved_state saved;
  std::filesystem::path config_path;
  std::unique_ptr<session_settings> settings;
  time_stamp elapsed = 0;
  int mouse_x = 0, mouse_y = 0;

 private:
  void run_page(gui_context&) {
    menu_page_context c = context();
    if (page) page(c);
  }
};

}  // namespace krel::testing
