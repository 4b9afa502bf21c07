// The menu screen in an application over the run folder, driven by direct
// calls with times of the test's choosing: fades between pages, Escape,
// leaving for the game or the end, and no input once leaving.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/paths.h"
#include "engine/gfx/testing/window_device.h"
#include "game/app/application.h"
#include "game/gui/ingame_gui.h"
#include "game/screens/menu/menu_screen.h"
#include "game/session/session_settings.h"
#include "game/testing/app_folders.h"
#include "port/d3dx9.h"

namespace krel {
namespace {

constexpr time_stamp ms = one_second / 1000;

class menu_screen_test : public testing::window_device_test, public testing::app_folders {
 protected:
  void SetUp() override {
    open_window_device(L"menu test", 0, 0, 1024, 768, false);
    if (IsSkipped() || HasFatalFailure()) return;
    open_app_folders("menu-test", true);
    if (HasFatalFailure()) return;
    options.nopreload = true;
    app = std::make_unique<application>(&window, dx.get(), nullptr, nullptr, &options);
    ASSERT_NE(app->gui(), nullptr);
  }
  void TearDown() override {
    menu.reset();
    app.reset();
    close_app_folders();
    close_window_device();
  }

  profile& add_profile() {
    saved_state& s = *options.state;
    s.profiles.emplace_back();
    s.profiles.back().name = L"Ada";
    s.active_profile_index = 0;
    return s.profiles.back();
  }
  void open(int page = 0) {
    auto s = make_menu_screen(*app, page);
    menu.reset(static_cast<menu_screen*>(s.release()));
    menu->enter(now);
  }
  // Frames of 20 ms for the given time; the last frame's result.
  int run_for(time_stamp span, std::vector<mouse_event> events = {}) {
    int r = screen::stay;
    for (time_stamp end = now + span; now < end && r == screen::stay;) {
      now += 20 * ms;
      r = menu->update(app->debug_camera_matrices(), now, events);
      events.clear();
      menu->render();
    }
    return r;
  }
  // A click at a layout point, from where the GUI's pointer is (the mouse's
  // y axis points up).
  std::vector<mouse_event> click_at(int lx, int ly) const {
    const D3DVIEWPORT9& vp = dx->viewport();
    const gui_context& gui = app->gui()->gui;
    const int x = lx * static_cast<int>(vp.Width) / 1024, y = ly * static_cast<int>(vp.Height) / 768;
    return {mouse_event::axis(mouse_event::x_kind, x - gui.mouse_x),
            mouse_event::axis(mouse_event::y_kind, gui.mouse_y - y),
            mouse_event::button(0, true), mouse_event::button(0, false)};
  }

  std::unique_ptr<application> app;
  std::unique_ptr<menu_screen> menu;
  time_stamp now = 10 * one_second;
};

TEST_F(menu_screen_test, a_first_start_asks_for_a_name_and_the_field_starts_with_the_accounts) {
  open();
  EXPECT_TRUE(menu->state().welcome_popup);
  std::wstring name = user_name();
  bool ascii = true;
  for (wchar_t c : name) ascii = ascii && static_cast<unsigned>(c) <= 127;
  if (!ascii) name.clear();
  EXPECT_EQ(menu->state().welcome_name, name.substr(0, 15));
  // Escape does nothing on the main page.
  menu->on_key(27, true);
  EXPECT_EQ(run_for(one_second), screen::stay);
  EXPECT_TRUE(menu->state().welcome_popup);
}

TEST_F(menu_screen_test, pages_change_behind_a_fade_and_escape_leaves_each_as_it_should) {
  add_profile();
  open();
  run_for(600 * ms);
  EXPECT_TRUE(menu->screen_fader().in_finished());

  menu->go_to_screen(menu_page::scores);
  run_for(200 * ms);
  EXPECT_EQ(menu->state().page, menu_page::main);  // still fading out
  run_for(400 * ms);
  EXPECT_EQ(menu->state().page, menu_page::scores);
  EXPECT_FALSE(menu->screen_fader().in_finished());
  run_for(600 * ms);
  EXPECT_TRUE(menu->screen_fader().in_finished());

  app->settings().high_score_row = 3;
  menu->on_key(27, true);
  run_for(700 * ms);
  EXPECT_EQ(menu->state().page, menu_page::main);
  EXPECT_EQ(app->settings().high_score_row, -1);

  // The options popup opens and closes in the same frame.
  menu->state().page = menu_page::options;
  menu->on_key(27, true);
  EXPECT_EQ(menu->state().page, menu_page::main);
}

TEST_F(menu_screen_test, the_fade_and_popup_pictures_are_real_textures) {
  open();
  // Every missing texture shares one error texture.
  const texture_handle missing = app->resources()->textures->get(L"no/such/picture");
  ASSERT_NE(missing.get(), nullptr);
  EXPECT_NE(menu->images().black.texture.get(), missing.get());
  EXPECT_NE(menu->images().cursor.texture.get(), missing.get());
  EXPECT_NE(menu->images().welcome_popup.texture.get(), missing.get());
}

TEST_F(menu_screen_test, a_page_switch_passes_through_black) {
  add_profile();
  open();
  run_for(600 * ms);
  menu->go_to_screen(menu_page::scores);
  while (menu->state().page != menu_page::scores && now < 20 * one_second) run_for(20 * ms);
  ASSERT_EQ(menu->state().page, menu_page::scores);
  // Drawn at the turn, the fade layer covers everything in plain black (the
  // pointer at the top left aside): no error texture, no scene showing.
  IDirect3DSurface9* bb = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_NE(bb, nullptr);
  D3DSURFACE_DESC desc{};
  bb->GetDesc(&desc);
  D3DLOCKED_RECT lr{};
  ASSERT_TRUE(SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY)));
  int lit = 0, looked = 0;
  for (UINT y = 48; y < desc.Height; y += 16)
    for (UINT x = 48; x < desc.Width; x += 16) {
      const auto* p = static_cast<const std::uint8_t*>(lr.pBits) + y * static_cast<UINT>(lr.Pitch) + x * 4;
      lit += p[0] + p[1] + p[2] > 24;
      ++looked;
    }
  bb->UnlockRect();
  bb->Release();
  EXPECT_EQ(lit, 0) << "of " << looked;
}

TEST_F(menu_screen_test, leaving_fades_out_and_then_starts_the_chosen_level_or_ends) {
  struct row {
    bool quit;
    int selected, result, level_to_start;
  };
  for (const row& r : {row{false, 4, screen::to_game, 5}, row{true, -1, screen::quit, 0}}) {
    if (options.state->profiles.empty()) add_profile();
    open();
    run_for(600 * ms);
    menu->state().leaving = true;
    menu->state().quit_requested = r.quit;
    menu->state().selected_level = r.selected;
    EXPECT_EQ(run_for(300 * ms), screen::stay);
    EXPECT_EQ(run_for(one_second), r.result);
    EXPECT_EQ(app->settings().level_to_start, r.level_to_start);
  }
}

TEST_F(menu_screen_test, clicks_while_leaving_pick_nothing) {
  profile& p = add_profile();
  p.current_level = 3;
  p.max_level = {10, 1, 1};
  open();
  menu->set_screen(menu_page::levels);
  run_for(600 * ms);
  // The third thumbnail (position 2) of the top row.
  const int x = 68 + 2 * 179 + 85, y = 62 + 63;
  menu->state().leaving = true;
  menu->state().selected_level = 0;
  run_for(40 * ms, click_at(x, y));
  EXPECT_EQ(menu->state().selected_level, 0);

  // Without leaving the same click picks it.
  open();
  menu->set_screen(menu_page::levels);
  run_for(600 * ms);
  run_for(40 * ms, click_at(x, y));
  EXPECT_EQ(menu->state().selected_level, 2);
  EXPECT_TRUE(menu->state().leaving);
}

}  // namespace
}  // namespace krel
