// The application's frame, switch and input against a scripted device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/tests/fake_device.h"
#include "game/app/application.h"

namespace krel {
namespace {

// A mouse device that accepts everything and never has data of its own.
struct quiet_mouse_device : IDirectInputDevice8W {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The fixture owns this object as a plain member, so the reference count is a constant and
  // Release deletes nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetCapabilities(LPDIDEVCAPS) override { return DI_OK; }
  HRESULT GetProperty(REFGUID, LPDIPROPHEADER) override { return DI_OK; }
  HRESULT SetProperty(REFGUID, LPCDIPROPHEADER) override { return DI_OK; }
  HRESULT Acquire() override { return DI_OK; }
  HRESULT Unacquire() override { return DI_OK; }
  HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
  // On entry n holds the room in the caller's buffer, on return the number of events put there.
  // Left alone, it would claim a buffer full of events that were never written.
  HRESULT GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, DWORD* n, DWORD) override {
    *n = 0;
    return DI_OK;
  }
  HRESULT SetDataFormat(LPCDIDATAFORMAT) override { return DI_OK; }
  HRESULT SetEventNotification(HANDLE) override { return DI_OK; }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
  HRESULT Poll() override { return DI_OK; }
};

// One log serves all the screens of a test, so the order of calls across a switch, from the old
// screen to the new, can be compared as one list.
struct screen_log {
  std::vector<std::string> calls;
  std::vector<std::size_t> update_event_counts;
};

// Records every call; update returns the scripted results in turn, then 0.
class fake_screen : public screen {
 public:
  fake_screen(std::string name, screen_log& log, std::vector<int> results)
      : name_(std::move(name)), log_(log), results_(std::move(results)) {}
  // The destructor writes to the log too, so the log has to outlive every screen that refers to
  // it.
  ~fake_screen() override { log_.calls.push_back(name_ + " deleted"); }
  void enter(const time_stamp&) override { log_.calls.push_back(name_ + " enter"); }
  int update(const camera_matrices&, const time_stamp&, std::vector<mouse_event>& events) override {
    log_.calls.push_back(name_ + " update " + std::to_string(events.size()));
    log_.update_event_counts.push_back(events.size());
    // With the script {0, 2} the first update returns 0, the second 2, and later ones 0, which
    // keeps the screen as it is.
    if (results_.empty()) return 0;
    const int r = results_.front();
    results_.erase(results_.begin());
    return r;
  }
  void render() override { log_.calls.push_back(name_ + " render"); }
  void notify(int what) override { log_.calls.push_back(name_ + " notify " + std::to_string(what)); }
  void mouse_move(int dx, int dy) override {
    log_.calls.push_back(name_ + " move " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void mouse_button(int b, int down) override {
    log_.calls.push_back(name_ + " button " + std::to_string(b) + "=" + std::to_string(down));
  }
  void on_char(int code) override { log_.calls.push_back(name_ + " char " + std::to_string(code)); }
  void on_key(int vk, bool down) override {
    log_.calls.push_back(name_ + " key " + std::to_string(vk) + (down ? " down" : " up"));
  }

 private:
  std::string name_;
  screen_log& log_;
  std::vector<int> results_;
};

class application_test : public ::testing::Test {
 protected:
  void SetUp() override {
    factory.present_parameters.BackBufferWidth = 800;
    factory.present_parameters.BackBufferHeight = 600;
    factory.present_parameters.Windowed = TRUE;
    folder = std::filesystem::temp_directory_path() / ("zentavik-app-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    options.data_prefix = L"data/";
    options.config_path = (folder / "config.stream").wstring();
    options.state = std::make_unique<saved_state>();
    dx = std::make_unique<dx9_device>(&device, &factory);
    // The application gets raw pointers to the device, the mouse, the window and the options; the
    // fixture keeps owning them and must keep them alive as long as app.
    mouse = std::make_unique<dinput_mouse>(&mouse_device, 16, false);
    app = std::make_unique<application>(&window, dx.get(), nullptr, mouse.get(), &options);
    // Menus come as "menu", games as "game"; each scripted in turn.
    app->set_screen_maker([this](application&, screen_kind kind, int page, const std::wstring& level) {
      made.push_back({kind, page, level});
      std::vector<int> results;
      // Scripts are handed out in the order the screens are made. A screen made after they have
      // run out gets an empty one and returns 0 from each update.
      if (!scripts.empty()) {
        results = scripts.front();
        scripts.erase(scripts.begin());
      }
      return std::make_unique<fake_screen>(kind == screen_kind::menu ? "menu" : "game", log, results);
    });
  }
  void TearDown() override {
    // The application must go first. log is declared after app and would be destroyed before it,
    // and the current screen's destructor would then write to a dead log.
    app.reset();
    std::filesystem::remove_all(folder);
  }
  struct made_screen {
    screen_kind kind;
    int page;
    std::wstring level;
  };

  std::filesystem::path folder;
  fake_device device;
  dx9_device_factory factory;
  std::unique_ptr<dx9_device> dx;
  quiet_mouse_device mouse_device;
  std::unique_ptr<dinput_mouse> mouse;
  main_window window;
  startup_options options;
  std::unique_ptr<application> app;
  screen_log log;
  std::vector<std::vector<int>> scripts;
  std::vector<made_screen> made;
};

// The frame that ends the preload makes, enters and updates the menu but does not render it;
// rendering starts with the second frame.
TEST_F(application_test, the_first_frame_after_an_empty_preload_list_makes_the_menu) {
  EXPECT_TRUE(app->preloading());
  app->frame();
  EXPECT_FALSE(app->preloading());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, screen_kind::menu);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"menu enter", "menu update 0"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "config.stream"));  // the first switch saves nothing
  app->frame();
  EXPECT_EQ(log.calls.back(), "menu render");
}

TEST_F(application_test, level_name_starts_with_the_game) {
  // The application holds a pointer to options, so a level set after its construction still counts
  // when the first frame picks the screen.
  options.level_name = L"test_level";
  app->frame();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, screen_kind::game);
  EXPECT_EQ(made[0].level, L"test_level");
  EXPECT_EQ(options.state->profiles.size(), 1u);  // made for the run
}

TEST_F(application_test, a_switched_to_screen_never_sees_the_old_screens_events) {
  scripts = {{0, 0, 2}};  // the menu: first update, a quiet frame, then the click that starts the game
  app->frame();           // preload over: the menu
  app->frame();           // cursor mode chosen: windowed with a pointer
  ASSERT_EQ(app->cursor_mode(), 0);
  bool handled = false;
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100), handled);
  // The first move only sets the base, so the motion comes from this one: 110 - 100 = 10 across,
  // and 100 - 95 = 5 because y counts upward. With the press below, that makes the menu's three
  // events: x, y and the button.
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(110, 95), handled);
  app->message(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(110, 95), handled);
  log.calls.clear();
  log.update_event_counts.clear();
  app->frame();
  // The menu receives the input and its third update returns 2, the switch to the game. Both
  // updates of the new game then get 0 events, so the click that started the game cannot also act
  // inside it.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"menu button 1=1", "menu move 10,5", "menu update 3",
                                                 "menu deleted", "game enter", "game update 0", "game update 0",
                                                 "game render"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "config.stream"));  // saved in the same frame
}

TEST_F(application_test, quitting_renders_nothing_and_switching_while_inactive_pauses_the_new_screen) {
  // A result of 1 asks for the menu and -1 for the end of the program. The first menu answers 0 in
  // the first frame and 1 in the second; its successor is updated twice in that second frame, both
  // times 0, and answers -1 in the third.
  scripts = {{0, 1}, {0, 0, -1}};
  app->frame();
  // The first menu is told of the deactivation now. The second does not exist yet, so the switch
  // has to pass the pause on to it, seen below as its notify 0.
  app->window_event(window_event_kind::activate, MAKEWPARAM(WA_INACTIVE, 0), 0);
  log.calls.clear();
  app->frame();  // the menu asks for the menu again
  EXPECT_EQ(log.calls, (std::vector<std::string>{"menu update 0", "menu deleted", "menu enter", "menu update 0",
                                                 "menu notify 0", "menu update 0", "menu render"}));
  log.calls.clear();
  app->frame();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"menu update 0"}));
  // The loop takes out every waiting message, so the quit message does not stay in the queue for a
  // later test.
  MSG m;
  bool quit = false;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) quit = quit || m.message == WM_QUIT;
  EXPECT_TRUE(quit);
}

TEST_F(application_test, keys_reach_the_screen_and_the_key_table_forgets_them_on_deactivation) {
  app->frame();
  log.calls.clear();
  app->key(VK_ESCAPE, 0x00010001, true);
  // Bits 30 and 31 are set in a key-up message: the key was down before, and is now being
  // released.
  app->key(VK_ESCAPE, static_cast<LPARAM>(0xC0010001u), false);
  EXPECT_EQ(log.calls.front(), "menu key 27 down");
  EXPECT_EQ(log.calls.back(), "menu key 27 up");
  app->key(VK_SNAPSHOT, 0, true);
  EXPECT_FALSE(app->screenshot_requested());
  app->key(VK_SNAPSHOT, 0, false);
  EXPECT_TRUE(app->screenshot_requested());  // taken on release
  // One frame uses up the request, so one press gives one screenshot.
  app->frame();
  EXPECT_FALSE(app->screenshot_requested());

  app->key(VK_SHIFT, 0, true);
  app->key(VK_CONTROL, 0, true);
  // 0x80 is the high bit, which marks a held key as in the Windows keyboard state array.
  EXPECT_EQ(app->key_state()[VK_SHIFT], 0x80);
  log.calls.clear();
  // A key let go while another window has the focus sends no key-up here. Without the clearing,
  // Shift and Control would stay held after the return.
  app->window_event(window_event_kind::activate, MAKEWPARAM(WA_INACTIVE, 0), 0);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"menu notify 0", "menu notify 2"}));
  EXPECT_EQ(app->key_state()[VK_SHIFT], 0);
  EXPECT_EQ(app->key_state()[VK_CONTROL], 0);
  EXPECT_FALSE(app->active());
  app->window_event(window_event_kind::activate, MAKEWPARAM(WA_ACTIVE, 0), 0);
  EXPECT_TRUE(app->active());
  EXPECT_EQ(log.calls.back(), "menu notify 1");
}

TEST_F(application_test, alt_enter_asks_for_the_toggle_in_the_next_frame) {
  bool handled = false;
  // 0x20000000 is bit 29 of the message's LPARAM, set while Alt is held. The message only raises a
  // flag and leaves handled false.
  app->message(nullptr, WM_SYSKEYDOWN, VK_RETURN, 0x20000000, handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(app->settings().fullscreen_toggle);
  // No frame runs in this test to take the flag, so it is lowered by hand before the case without
  // Alt.
  app->settings().fullscreen_toggle = false;
  app->message(nullptr, WM_SYSKEYDOWN, VK_RETURN, 0, handled);  // without Alt
  EXPECT_FALSE(app->settings().fullscreen_toggle);
}

TEST_F(application_test, mouse_messages_outside_the_window_keep_their_sign) {
  // Two frames are needed before moves count as here: the first ends the preload and the second
  // chooses the cursor mode.
  app->frame();
  app->frame();
  ASSERT_EQ(app->cursor_mode(), 0);
  bool handled = false;
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), handled);
  // The coordinates travel as 16-bit words, where -3 is 0xFFFD. Read as unsigned it would be 65533
  // and throw the pointer far to the right; read as signed, the motion is -3 - 5 = -8 across and 5
  // - (-2) = 7 upward.
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(-3, -2), handled);  // dragged past the top-left corner
  log.calls.clear();
  app->frame();
  EXPECT_EQ(log.calls.front(), "menu move -8,7");
}

TEST_F(application_test, a_border_drag_rebases_the_window_feed) {
  app->frame();
  app->frame();
  bool handled = false;
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), handled);
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(12, 10), handled);
  app->message(nullptr, WM_ENTERSIZEMOVE, 0, 0, handled);
  // The end of the border drag makes the next move a new base, while motion gathered before it is
  // kept: 12 - 10 = 2, then 301 - 300 = 1, together 3. Without the new base the sum would be 291
  // across and -190 upward.
  app->message(nullptr, WM_EXITSIZEMOVE, 0, 0, handled);
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200), handled);  // only the new base
  app->message(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(301, 200), handled);
  log.calls.clear();
  app->frame();
  EXPECT_EQ(log.calls.front(), "menu move 3,0");
}

TEST_F(application_test, the_right_button_pans_the_debug_camera_by_the_motion_since_the_drag_began) {
  EXPECT_EQ(device.render_targets_made, 2);  // the GPU sync's pair
  app->frame();
  log.calls.clear();
  // A copy, since the camera itself moves below.
  const D3DXVECTOR3 start = app->debug_camera().position;
  EXPECT_EQ(start, D3DXVECTOR3(0, 0, -10));
  // The frame's first drag call, whatever motion came before the press,
  // is the drag's start.
  app->process_mouse_input({mouse_event::axis(mouse_event::x_kind, 90), mouse_event::button(1, true),
                            mouse_event::axis(mouse_event::x_kind, 30)});
  EXPECT_EQ(app->debug_camera().position, start);
  // 30 mouse units move it one unit: x pans it left, y (upward) down.
  app->process_mouse_input({mouse_event::axis(mouse_event::x_kind, 60), mouse_event::axis(mouse_event::y_kind, 30)});
  EXPECT_NEAR(app->debug_camera().position.x, -2, 1e-5f);
  EXPECT_NEAR(app->debug_camera().position.y, -1, 1e-5f);
  // The release stands before the motion in the list, so these 300 units no longer pan the camera.
  app->process_mouse_input({mouse_event::button(1, false), mouse_event::axis(mouse_event::x_kind, 300)});
  EXPECT_NEAR(app->debug_camera().position.x, -2, 1e-5f);  // released: accepted where it was
  // The matrices are compared after a frame has run. The fourth row of an inverse view matrix
  // holds the camera's position, so _41 is its x.
  app->frame();
  EXPECT_NEAR(app->debug_camera_matrices().inverse_view._41, -2, 1e-5f);
  // The screen sees the buttons and motion as before.
  EXPECT_EQ(log.calls[0], "menu button 2=1");
  // The screen gets the whole motion of the first call, 90 + 30 = 120, although the camera used
  // none of it. It also counts buttons from 1, so the event's button 1 arrives as 2.
  EXPECT_EQ(log.calls[1], "menu move 120,0");
}

TEST_F(application_test, a_resize_while_the_device_is_lost_does_not_end_the_program) {
  device.steady_level = D3DERR_DEVICELOST;
  EXPECT_TRUE(app->idle());
  // The reset that the resize asks for fails as well. The application has to take that as a device
  // still lost and carry on, not as an error that ends it.
  device.resets = {D3DERR_DEVICELOST};
  EXPECT_NO_THROW(app->resize(640, 480));
  EXPECT_TRUE(dx->lost());
  // In Direct3D 9 this answer means that the lost device can now be reset. The next idle call
  // brings it back and returns false again.
  device.steady_level = D3DERR_DEVICENOTRESET;
  EXPECT_FALSE(app->idle());
  EXPECT_FALSE(dx->lost());
}

}  // namespace
}  // namespace krel

namespace krel {
namespace {

TEST(frame_stats, rates_are_taken_once_a_second_has_passed) {
  frame_stats s;
  const time_stamp tenth = one_second / 10;
  // Nine calls reach 0.9 seconds: the frames are counted, but the rate stays 0 until the window is
  // complete.
  for (int i = 1; i <= 9; ++i) update_frame_stats(i * tenth, s);
  EXPECT_EQ(s.frame_count, 9u);
  EXPECT_EQ(s.frames_per_second, 0.0);
  // The tenth frame closes the window: 10 frames in about one second give 10 per second and 0.1
  // seconds each. The extra 1000 keeps the test clear of the exact boundary. The next window
  // starts at this call's time, with count and sum back at zero.
  update_frame_stats(10 * tenth + 1000, s);  // just past one second
  EXPECT_EQ(s.frame_count, 0u);
  EXPECT_NEAR(s.frames_per_second, 10.0, 1e-3);
  EXPECT_NEAR(s.seconds_per_frame, 0.1, 1e-3);
  EXPECT_EQ(s.window_start, 10 * tenth + 1000);
  EXPECT_EQ(s.summed_seconds, 0.0);
}

}  // namespace
}  // namespace krel
