// The application on a real window and device: what the player sees.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/gfx/testing/window_device.h"
#include "game/app/application.h"
#include "game/app/default_window_size.h"
#include "game/testing/app_folders.h"
#include "port/dinput.h"
#include "port/test_input.h"
#include "port/testing/skip_or_fail.h"

namespace krel {
namespace {

// Reads the back buffer's centre while the frame draws it.
class probe_screen : public screen {
 public:
  explicit probe_screen(dx9_device* d, DWORD* out) : device_(d), out_(out) {}
  void enter(const time_stamp&) override {}
  int update(const camera_matrices&, const time_stamp&, std::vector<mouse_event>&) override { return 0; }
  // GetBackBuffer hands out an extra reference, so every path past it releases the surface; one
  // left over would make a later device reset fail. When a call fails, the target keeps its
  // previous value.
  void render() override {
    IDirect3DDevice9* dev = device_->device();
    IDirect3DSurface9* bb = nullptr;
    if (dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb) != D3D_OK) return;
    D3DSURFACE_DESC d{};
    bb->GetDesc(&d);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies only into a system memory surface of the same size and format,
    // hence the description taken from the back buffer itself.
    if (dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr) == D3D_OK) {
      D3DLOCKED_RECT r{};
      if (dev->GetRenderTargetData(bb, copy) == D3D_OK && copy->LockRect(&r, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        // Assumes four bytes a pixel. In a 400 by 300 back buffer this is row 150, column 200, so
        // byte 150 * Pitch + 800; Pitch may exceed the width in bytes.
        std::memcpy(out_, static_cast<const char*>(r.pBits) + (d.Height / 2) * static_cast<UINT>(r.Pitch) + d.Width / 2 * 4,
                    4);
        copy->UnlockRect();
      }
      copy->Release();
    }
    bb->Release();
  }
  void notify(int) override {}
  void mouse_move(int dx, int dy) override { moves.emplace_back(dx, dy); }
  void mouse_button(int button, int down) override { buttons.emplace_back(button, down); }
  void on_char(int code) override { chars.push_back(code); }
  void on_key(int vk, bool down) override {
    // Releases are left out, so the list shows one entry for a press and its release.
    if (down) keys.push_back(vk);
  }
  std::vector<int> chars, keys;
  std::vector<std::pair<int, int>> moves, buttons;

 private:
  dx9_device* device_;
  DWORD* out_;
};

// Each test gets a fresh window, device, run folder and application, with a probe screen standing
// in for the game's own. The window holds plain pointers to the application, so they are set after
// it is built and cleared before it goes.
class application_window_test : public testing::window_device_test, public testing::app_folders {
 protected:
  void SetUp() override {
    open_window_device(L"application test", 60, 50, 400, 300, true);
    // A skip or fatal failure inside a helper returns only from that helper, so SetUp has to look
    // for it and stop by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    // The built fonts and images, mounted as the game mounts them.
    open_app_folders("appwin-test", false);
    if (HasFatalFailure()) return;
    // No sound device here: of the preload list only the particle files load.
    options.nopreload = true;
    app = std::make_unique<application>(&window, dx.get(), nullptr, nullptr, &options);
    app->set_screen_maker([this](application&, screen_kind, int, const std::wstring&) {
      auto s = std::make_unique<probe_screen>(dx.get(), &centre);
      // The caller takes ownership of the screen; this is a borrowed pointer, good only while that
      // screen lives.
      current = s.get();
      return s;
    });
    window.keys = app.get();
    window.hook = app.get();
    // The run folder's preload list, one entry a frame, before the tests' own frames.
    app->end_start_pictures();
    // The bound turns a preload that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 1000 && app->preloading(); ++i) frames(1);
    ASSERT_FALSE(app->preloading());
  }
  // Also runs after a skipped SetUp, when app may still be null. The application goes before the
  // device because it was built with a pointer to it.
  void TearDown() override {
    window.keys = nullptr;
    window.hook = nullptr;
    app.reset();
    close_window_device();
    pump();
    close_app_folders();
  }
  static void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  // Counts passes, not drawn frames: messages are dispatched first, and a pass in which idle()
  // returns true draws nothing.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pump();
      if (!app->idle()) app->frame();
    }
  }

  std::unique_ptr<application> app;
  DWORD centre = 0;
  probe_screen* current = nullptr;
};

TEST_F(application_window_test, frame_clears_to_the_default_colour) {
  frames(3);
  // The mask drops the top byte, leaving red 0x30, green 0x60 and blue 0x90.
  EXPECT_EQ(centre & 0xFFFFFF, 0x306090u);
}

TEST_F(application_window_test, toggling_full_screen_twice_returns_to_the_old_place_at_the_default_size) {
  frames(2);
  RECT before{};
  GetWindowRect(window.hwnd, &before);
  app->settings().fullscreen_toggle = true;
  frames(1);
  // The flag is a request that the frame clears once it has handled it, so the second switch has
  // to set it again.
  EXPECT_FALSE(app->settings().fullscreen_toggle);
  if (!factory->fullscreen) GTEST_SKIP() << "no full-screen mode of the desktop's size";
  EXPECT_TRUE(options.state->fullscreen);
  EXPECT_EQ(app->cursor_mode(), 1);  // full screen reads DirectInput
  app->settings().fullscreen_toggle = true;
  frames(2);
  EXPECT_FALSE(factory->fullscreen);
  EXPECT_FALSE(options.state->fullscreen);
  RECT after{}, client{};
  GetWindowRect(window.hwnd, &after);
  GetClientRect(window.hwnd, &client);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  // Only the position is compared with the earlier window. The size is worked out from the desktop
  // mode, since the 400 by 300 the fixture opened with is not restored.
  const window_size defaults = default_window_size(static_cast<int>(factory->desktop_mode.Width),
                                                   static_cast<int>(factory->desktop_mode.Height));
  EXPECT_EQ(client.right - client.left, defaults.width);
  EXPECT_EQ(client.bottom - client.top, defaults.height);
  frames(2);
  EXPECT_EQ(centre & 0xFFFFFF, 0x306090u);
}

// A desktop size no mode has makes the switch fail: the window stays
// windowed with its frame, where it was, and the frame still draws.
TEST_F(application_window_test, a_failed_switch_to_full_screen_keeps_the_windowed_frame) {
  frames(2);
  RECT before{};
  GetWindowRect(window.hwnd, &before);
  factory->desktop_mode.Width = 1237;
  factory->desktop_mode.Height = 911;
  app->settings().fullscreen_toggle = true;
  frames(2);
  EXPECT_FALSE(factory->fullscreen);
  EXPECT_FALSE(options.state->fullscreen);
  // Masked because the window may carry further style bits; what counts is that every bit of
  // windowed_style is present.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window.hwnd, GWL_STYLE)) & window.windowed_style, window.windowed_style);
  RECT after{};
  GetWindowRect(window.hwnd, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(centre & 0xFFFFFF, 0x306090u);
}

TEST_F(application_window_test, typed_text_reaches_the_screen_through_the_character_filter) {
  frames(1);
  ASSERT_NE(current, nullptr);
  // The text is given as UTF-8: the bytes D0 B0 are U+0430, which the screen receives as the
  // single code 0x430.
  ASSERT_TRUE(port::test_input::type_key(window.hwnd, 'F', "\xd0\xb0"));  // Cyrillic a
  ASSERT_TRUE(port::test_input::type_key(window.hwnd, 'A', "a"));
  ASSERT_TRUE(port::test_input::type_key(window.hwnd, 'E', "\xc3\xa9"));  // e acute: not offered to screens
  ASSERT_TRUE(port::test_input::type_key(window.hwnd, '3', "#"));            // dropped silently
  ASSERT_TRUE(port::test_input::type_key(window.hwnd, VK_ESCAPE, ""));
  // No frame is needed here: dispatching the messages alone brings keys and characters to the
  // screen.
  pump();
  EXPECT_EQ(current->chars, (std::vector<int>{0x430, 'a', 27}));
  // Key presses skip the character filter, so all five arrive, including the two whose characters
  // were dropped.
  EXPECT_EQ(current->keys, (std::vector<int>{'F', 'A', 'E', '3', VK_ESCAPE}));
}

TEST_F(application_window_test, the_mouse_reaches_the_screen_by_window_messages_with_a_pointer_and_by_directinput_in_play) {
  IDirectInput8W* input = nullptr;
  ASSERT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                               reinterpret_cast<void**>(&input), nullptr),
            DI_OK);
  std::unique_ptr<dinput_mouse> mouse(create_dinput_mouse(input, window.hwnd));
  ASSERT_NE(mouse, nullptr);
  ASSERT_TRUE(mouse->reader_running());
  // The mouse is a constructor argument, so the fixture's application is replaced by one that has
  // it. The window's pointers are cleared first so that none dangles in between.
  window.keys = nullptr;
  window.hook = nullptr;
  app.reset();
  app = std::make_unique<application>(&window, dx.get(), nullptr, mouse.get(), &options);
  app->set_screen_maker([this](application&, screen_kind, int, const std::wstring&) {
    auto s = std::make_unique<probe_screen>(dx.get(), &centre);
    current = s.get();
    return s;
  });
  window.mouse = app.get();
  window.keys = app.get();
  window.hook = app.get();
  app->end_start_pictures();
  for (int i = 0; i < 1000 && app->preloading(); ++i) frames(1);

  // A menu: the system cursor, the window's mouse messages. The pointer
  // itself is moved, since the X server reports where it really is.
  frames(2);
  ASSERT_EQ(app->cursor_mode(), 0);
  ASSERT_TRUE(port::test_input::warp_pointer(window.hwnd, 100, 100));
  // Lets the motion of the first warp arrive, so that clearing the lists below leaves (100, 100)
  // as a known starting point.
  for (int i = 0; i < 20; ++i) {
    frames(1);
    Sleep(5);
  }
  ASSERT_NE(current, nullptr);
  current->moves.clear();
  current->buttons.clear();
  ASSERT_TRUE(port::test_input::warp_pointer(window.hwnd, 110, 95));
  ASSERT_TRUE(port::test_input::left_button(window.hwnd, true, 10, 10));
  // One pointer movement may arrive as several pieces, so the total is compared and not the single
  // entries.
  auto summed = [&] {
    std::pair<int, int> sum{0, 0};
    for (auto [dx, dy] : current->moves) {
      sum.first += dx;
      sum.second += dy;
    }
    return sum;
  };
  // From (100, 100) to (110, 95) is 10 right and 5 up, giving {10, 5}. The wait ends after 400
  // passes, at least two seconds of sleep.
  for (int i = 0; i < 400 && summed() != std::pair{10, 5}; ++i) {
    frames(1);
    Sleep(5);
  }
  EXPECT_EQ(current->buttons, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(summed(), (std::pair{10, 5}));  // up is positive

  // Play: DirectInput exclusive, read by the mouse's own thread; window
  // messages no longer count.
  app->set_cursor_wanted(false);
  frames(1);
  ASSERT_EQ(app->cursor_mode(), 1);
  current->moves.clear();
  current->buttons.clear();
  ASSERT_TRUE(port::test_input::move_pointer(window.hwnd, 300, 200, 7, 3));
  // Releases the button pressed in the menu part. It is sent after the motion, so the loop below
  // waits for it before both are checked.
  ASSERT_TRUE(port::test_input::left_button(window.hwnd, false, 10, 10));
  for (int i = 0; i < 400 && current->buttons.empty(); ++i) {
    frames(1);
    Sleep(5);
  }
  EXPECT_EQ(current->buttons, (std::vector<std::pair<int, int>>{{1, 0}}));
  // Moving 3 down the screen is reported as -3, the same sign rule as with window messages.
  EXPECT_EQ(summed(), (std::pair{7, -3}));

  // TearDown clears only keys and hook, so mouse has to be cleared here. Then the application goes
  // before the mouse it points to, and the mouse before the DirectInput object it was created
  // from.
  window.mouse = nullptr;
  window.keys = nullptr;
  window.hook = nullptr;
  app.reset();
  mouse.reset();
  input->Release();
}

}  // namespace
}  // namespace krel
