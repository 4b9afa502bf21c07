#pragma once
// The menu's pages over the built run folder on a real device: the game's
// fonts, texts, materials and menu pictures, a saved state and settings of
// the test's own, and frames driven with synthetic GUI events at layout
// points. With ZENTAVIK_MENU_SHOTS set to a folder, shot() saves the frame
// there as a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/props/props_loader.h"
#include "engine/core/string_table.h"
#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/testing/open_real_device.h"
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

class menu_device_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mount.mount(KREL_RUN_DIR, nullptr));
    port::testing::device_request r;
    r.window_width = r.back_buffer_width = k_width;
    r.window_height = r.back_buffer_height = k_height;
    open_real_device(gpu, r, factory);
    if (IsSkipped() || HasFatalFailure()) return;
    dx = std::make_unique<dx9_device>(gpu.device, &factory);
    resource_folders folders;
    folders.shader = to_wide(KREL_RUN_DIR "/shader/");
    folders.mesh = L"data/mesh/";
    folders.texture = L"data/texture/";
    folders.cube_texture = L"data/cube_texture/";
    folders.skin_mesh = L"data/skin_mesh/";
    folders.skin_mesh_options = 0;
    resources = std::make_unique<resource_set>(dx.get(), nullptr, L"", folders);
    resources->effects_loader->macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
    materials = std::make_unique<mmgr>(
        material_caches{resources->textures.get(), resources->cube_textures.get(), resources->effects.get()});
    props::props_holder config = props::load_stream(L"config/materials.sp");
    ASSERT_TRUE(config);
    materials->parse_config(*config);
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
    materials.reset();
    resources.reset();
    dx.reset();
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

  void shot(const char* name) {
    const char* folder = std::getenv("ZENTAVIK_MENU_SHOTS");
    if (!folder) return;
    IDirect3DSurface9* bb = nullptr;
    gpu.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    ASSERT_NE(bb, nullptr);
    const std::string path = std::string(folder) + "/" + name;
    std::remove(path.c_str());
    EXPECT_EQ(D3DXSaveSurfaceToFileW(to_wide(path).c_str(), D3DXIFF_PNG, bb, nullptr, nullptr), D3D_OK);
    bb->Release();
  }

  D3DCOLOR pixel(int x, int y) { return gpu.pixel(x, y); }

  std::function<void(menu_page_context&)> page;
  log_capture logs;
  krel::testing::default_openers openers;
  krel::testing::vfs_mount mount;
  port::testing::hidden_window_device gpu;
  dx9_device_factory factory;
  std::unique_ptr<dx9_device> dx;
  std::unique_ptr<resource_set> resources;
  std::unique_ptr<mmgr> materials;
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
