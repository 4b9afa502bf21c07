/*
 * Drives a real window with messages and compares who was told, and in what order. The fake
 * client, mouse, keys and hook append text to one shared log, so a single comparison checks both.
 * The fixture creates a window for each test and attaches mouse and keys; client and hook are
 * attached by the tests that need them. Messages are sent, posted for the message loop, or passed
 * straight to handle_message.
 */
#include "engine/platform/main_window.h"

#include "engine/core/testing/log_capture.h"
#include "port/testing/skip_or_fail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using calls = std::vector<std::string>;

struct fake_client : krel::window_client {
  calls* log;
  int event_result = 0;
  int frames = 0;
  // The default -1 never matches, as frames counts up from 0.
  int quit_after = -1;  // posts WM_CLOSE to this window after that many frames
  HWND window = nullptr;
  explicit fake_client(calls* l) : log(l) {}
  void frame() override {
    ++frames;
    log->push_back("frame");
    // Posted and not sent, so the close waits in the queue until this frame has returned.
    if (frames == quit_after) PostMessageW(window, WM_CLOSE, 0, 0);
  }
  void resize(int w, int h) override { log->push_back("resize " + std::to_string(w) + " " + std::to_string(h)); }
  int window_event(krel::window_event_kind kind, WPARAM, LPARAM) override {
    // The kind is logged as its number: in the scripts below 0 belongs to WM_SETCURSOR, 1 to
    // WM_ACTIVATE and 2 to WM_SIZE.
    log->push_back("event " + std::to_string(static_cast<int>(kind)));
    return event_result;
  }
  bool idle() override { return false; }
};

struct fake_mouse : krel::mouse_listener {
  calls* log;
  explicit fake_mouse(calls* l) : log(l) {}
  void move(int x, int y) override { log->push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
  void button(int b, bool down) override { log->push_back("button " + std::to_string(b) + (down ? " down" : " up")); }
};

struct fake_keys : krel::key_listener {
  calls* log;
  explicit fake_keys(calls* l) : log(l) {}
  void key(int vk, LPARAM, bool down) override {
    log->push_back("key " + std::to_string(vk) + (down ? " down" : " up"));
  }
};

struct fake_hook : krel::message_hook {
  calls* log;
  UINT swallow = 0;
  explicit fake_hook(calls* l) : log(l) {}
  LRESULT message(HWND, UINT m, WPARAM, LPARAM, bool& handled) override {
    log->push_back("hook " + std::to_string(m));
    // For other messages handled is left as the caller set it. 42 is merely a result that a test
    // can recognise as the hook's.
    if (m == swallow) {
      handled = true;
      return 42;
    }
    return 0;
  }
};

class main_window_test : public ::testing::Test {
 protected:
  // The fakes hold the address of this log. The window is declared last and so destroyed first,
  // while the listeners it points to still exist.
  calls log;
  fake_client client{&log};
  fake_mouse mouse{&log};
  fake_keys keys{&log};
  fake_hook hook{&log};
  std::unique_ptr<krel::main_window> window = std::make_unique<krel::main_window>();

  void SetUp() override {
    window->enabled = true;
    window->windowed_style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!window->create(nullptr, L"main window test", 20, 20, 320, 240, false)) SKIP_OR_FAIL("no display");
    // Attached after creation, so input sent while the window was being made cannot reach the log.
    window->mouse = &mouse;
    window->keys = &keys;
    client.window = window->hwnd;
  }
  void TearDown() override {
    if (window->hwnd && IsWindow(window->hwnd)) {
      // Cleared first, so destroying the window tells the client nothing.
      window->client = nullptr;
      DestroyWindow(window->hwnd);
      MSG m;
      // Destroying a window posts a quit message. Left in the thread's queue, it would end the
      // message loop of a later test at once.
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      }
    }
  }
  LRESULT send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(window->hwnd, m, w, l); }
};

TEST_F(main_window_test, record_address_survives_in_a_pointer_sized_window_word) {
  EXPECT_EQ(reinterpret_cast<krel::main_window*>(GetWindowLongPtrW(window->hwnd, 0)), window.get());
  // A four-byte word would have cut the heap address short.
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(window.get()), std::uintptr_t{0xFFFFFFFF});
  send(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(log, calls({"key 65 down"}));
}

TEST_F(main_window_test, second_create_keeps_the_class_atom_of_the_first_registration) {
  krel::main_window second;
  second.enabled = true;
  ASSERT_TRUE(second.create(nullptr, L"second", 40, 40, 200, 100, true));
  EXPECT_NE(window->class_atom, 0);
  // Windows refuses to register a class name twice and returns atom 0, so the second window has to
  // get the first one's atom in another way. The check before this one rules out two equal zeros.
  EXPECT_EQ(second.class_atom, window->class_atom);
  EXPECT_EQ(reinterpret_cast<krel::main_window*>(GetWindowLongPtrW(second.hwnd, 0)), &second);
  EXPECT_EQ(GetWindowLongW(second.hwnd, GWL_STYLE) & WS_CAPTION, 0);
  DestroyWindow(second.hwnd);
}

TEST_F(main_window_test, send_resize_without_a_client_calls_nobody) {
  window->client = nullptr;
  window->size_move_rect = RECT{0, 0, 1, 1};
  krel::send_resize(*window, window->hwnd);  // must not crash
  window->client = &client;
  krel::send_resize(*window, window->hwnd);
  EXPECT_EQ(log, calls({"resize 320 240"}));
}

TEST_F(main_window_test, double_click_is_a_press_for_listeners_and_hook) {
  window->hook = &hook;
  // Windows sends the double-click message in place of the second press. Passed on unchanged, it
  // would leave listeners with a release that had no press. The hook, too, sees the button-down
  // number. Buttons count 1 left, 2 right, 3 middle.
  send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 6));
  send(WM_LBUTTONUP, 0, 0);
  send(WM_RBUTTONDBLCLK);
  send(WM_MBUTTONDBLCLK);
  EXPECT_EQ(log, calls({"hook " + std::to_string(WM_LBUTTONDOWN), "button 1 down", "hook " + std::to_string(WM_LBUTTONUP),
                        "button 1 up", "hook " + std::to_string(WM_RBUTTONDOWN), "button 2 down",
                        "hook " + std::to_string(WM_MBUTTONDOWN), "button 3 down"}));
}

struct script_case {
  const char* name;
  bool with_client;
  bool enabled;
  // What the client answers to window_event; in the rows below 1 means handled.
  int event_result;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  calls expected;
  LRESULT result;
};

TEST_F(main_window_test, message_scripts_reach_the_right_listeners) {
  // A disabled window stays silent for size, cursor, key and mouse messages, yet still passes on
  // WM_ACTIVATE. Minimising reports the event without a resize. The row with 65535 pins the
  // coordinate as an unsigned word; read as signed, it would be logged as -1.
  const script_case cases[] = {
      {"size restored", true, true, 0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240), {"resize 320 240", "event 2"}, 0},
      {"size minimised", true, true, 0, WM_SIZE, SIZE_MINIMIZED, 0, {"event 2"}, 0},
      {"size without client", false, true, 0, WM_SIZE, SIZE_RESTORED, 0, {}, 0},
      {"size disabled", true, false, 0, WM_SIZE, SIZE_RESTORED, 0, {}, 0},
      {"activate handled", true, true, 1, WM_ACTIVATE, WA_ACTIVE, 0, {"event 1"}, 0},
      {"activate disabled still told", true, false, 1, WM_ACTIVATE, WA_INACTIVE, 0, {"event 1"}, 0},
      {"setcursor handled", true, true, 1, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), {"event 0"}, 1},
      {"setcursor without client", false, true, 0, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), {}, 0},
      {"setcursor disabled", true, false, 1, WM_SETCURSOR, 0, 0, {}, 0},
      {"key down", true, true, 0, WM_KEYDOWN, VK_ESCAPE, 0, {"key 27 down"}, 0},
      {"key up", true, true, 0, WM_KEYUP, VK_SPACE, 0, {"key 32 up"}, 0},
      {"key disabled", true, false, 0, WM_KEYDOWN, VK_ESCAPE, 0, {}, 0},
      {"move is unsigned", true, true, 0, WM_MOUSEMOVE, 0, MAKELPARAM(65535, 7), {"move 65535 7"}, 0},
      {"right up", true, true, 0, WM_RBUTTONUP, 0, 0, {"button 2 up"}, 0},
      {"middle down", true, true, 0, WM_MBUTTONDOWN, 0, 0, {"button 3 down"}, 0},
      {"mouse disabled", true, false, 0, WM_LBUTTONDOWN, 0, 0, {}, 0},
  };
  for (const auto& c : cases) {
    // Log, client, enabled flag, stored rectangle and answer are set anew for each row, so rows
    // can be added or reordered freely.
    log.clear();
    window->client = c.with_client ? &client : nullptr;
    window->enabled = c.enabled;
    window->size_move_rect = RECT{};
    client.event_result = c.event_result;
    LRESULT r = window->handle_message(window->hwnd, c.message, c.wparam, c.lparam);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_EQ(r, c.result) << c.name;
  }
}

TEST_F(main_window_test, a_handled_hook_suppresses_listeners_and_default_handling) {
  window->hook = &hook;
  window->client = &client;
  hook.swallow = WM_CLOSE;
  // The hook's 42 comes back as the result of the message, so nothing after the hook replaced it.
  EXPECT_EQ(send(WM_CLOSE), 42);
  EXPECT_TRUE(IsWindow(window->hwnd));  // DefWindowProcW would have destroyed it
  hook.swallow = WM_KEYDOWN;
  send(WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(log, calls({"hook " + std::to_string(WM_CLOSE), "hook " + std::to_string(WM_KEYDOWN)}));
  window->enabled = false;  // a disabled window does not consult the hook
  log.clear();
  send(WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(log, calls{});
}

TEST_F(main_window_test, dragging_sends_one_resize_after_the_drag_and_minimising_none) {
  window->client = &client;
  // Between this message and WM_EXITSIZEMOVE resizes are held back: two moves give two events, and
  // leaving gives one resize with the final 420 by 310.
  send(WM_ENTERSIZEMOVE);
  MoveWindow(window->hwnd, 20, 20, 400, 300, TRUE);  // WM_SIZE during the drag
  MoveWindow(window->hwnd, 20, 20, 420, 310, TRUE);
  EXPECT_EQ(log, calls({"event 2", "event 2"}));
  log.clear();
  send(WM_EXITSIZEMOVE);
  EXPECT_EQ(log, calls({"resize 420 310"}));

  log.clear();
  ShowWindow(window->hwnd, SW_SHOW);
  // Whatever showing the window logged is dropped, so only the minimising is compared.
  log.clear();
  ShowWindow(window->hwnd, SW_MINIMIZE);
  EXPECT_EQ(log, calls({"event 2"}));
  log.clear();
  // The stored rectangle no longer matches the window, and restoring reports 420 by 310 although
  // that size was already sent after the drag. The resize comes before the event.
  window->size_move_rect = RECT{0, 0, 1, 1};
  ShowWindow(window->hwnd, SW_RESTORE);
  EXPECT_EQ(log, calls({"resize 420 310", "event 2"}));
}

TEST_F(main_window_test, set_client_size_moves_to_the_same_corner_with_the_new_size) {
  window->client = &client;
  window->set_client_size(500, 375);
  RECT r{};
  GetWindowRect(window->hwnd, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20);
  // The outer rectangle is compared with the requested client size, so the test relies on a frame
  // that adds nothing to it.
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 375);
  EXPECT_EQ(log, calls({"resize 500 375", "event 2"}));
}

TEST_F(main_window_test, closing_ends_the_pump_without_another_frame) {
  window->hook = &hook;
  client.quit_after = 3;
  // Posted before the loop starts, so the key is already waiting when the loop first looks at its
  // queue.
  PostMessageW(window->hwnd, WM_KEYDOWN, 'Q', 0);
  EXPECT_EQ(window->run_message_loop(&client), 0);
  // The third frame posts the close, and a fourth would mean that the loop drew again before
  // handling it.
  EXPECT_EQ(client.frames, 3);
  EXPECT_FALSE(IsWindow(window->hwnd));
  EXPECT_EQ(window->client, nullptr);
  EXPECT_EQ(window->hook, nullptr);
  // The posted key came first, before any frame.
  auto key = std::find(log.begin(), log.end(), "key 81 down");
  auto frame = std::find(log.begin(), log.end(), "frame");
  // If the key was never logged, find returns the end, which is not before the first frame, and
  // the check fails as it should.
  EXPECT_LT(key, frame) << ::testing::PrintToString(log);
  auto destroy = std::find(log.begin(), log.end(), "hook " + std::to_string(WM_DESTROY));
  ASSERT_NE(destroy, log.end());
  // The search begins at the destroy entry, so the three earlier frames do not count.
  EXPECT_EQ(std::find(destroy, log.end(), "frame"), log.end());
  // The window is already gone; the null handle makes TearDown skip it.
  window->hwnd = nullptr;
}

TEST_F(main_window_test, styles_are_set_and_exstyle_cleared) {
  krel::set_style(*window, 0);
  // WS_VISIBLE is masked out because it follows whether the window is shown, not the style asked
  // for.
  EXPECT_EQ(GetWindowLongW(window->hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_VISIBLE), 0);
  krel::set_style(*window, window->windowed_style);
  // WS_CAPTION consists of two bits, so the masked value is compared with all of it; a test for
  // non-zero would accept either bit alone.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window->hwnd, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  // Set first, so that the zero below is the work of set_exstyle and not simply the starting
  // value.
  SetWindowLongW(window->hwnd, GWL_EXSTYLE, WS_EX_TOPMOST);
  krel::set_exstyle(*window);
  EXPECT_EQ(GetWindowLongW(window->hwnd, GWL_EXSTYLE), 0);
}

// What the window says about itself in the log: the resize after a drag
// with the extended style around it, each style change, and the quit.
TEST_F(main_window_test, resizes_style_changes_and_the_quit_are_logged) {
  log_capture captured;
  window->client = &client;
  window->size_move_rect = RECT{0, 0, 1, 1};
  krel::send_resize(*window, window->hwnd);
  RECT r{};
  // The expected numbers come from the window itself, so the log is checked against its real size.
  GetWindowRect(window->hwnd, &r);
  EXPECT_TRUE(captured.has("debug", "send_resize: dimensions (" + std::to_string(r.right - r.left) + ", " +
                                        std::to_string(r.bottom - r.top) + ")"));
  EXPECT_TRUE(captured.has("game", "before-resize exstyle: "));
  EXPECT_TRUE(captured.has("game", "after-resize exstyle: "));
  // Caption, system menu and minimise box together, the same as the fixture's windowed style. The
  // log shows it in hex without prefix or leading zeros.
  krel::set_style(*window, 0x00CA0000);
  EXPECT_TRUE(captured.has("debug", "set_style: ca0000"));
  krel::set_exstyle(*window);
  EXPECT_TRUE(captured.has("debug", "set_exstyle: 0"));
  DestroyWindow(window->hwnd);
  EXPECT_TRUE(captured.has("debug", "WM_DESTROY: posting quit message"));
  window->hwnd = nullptr;
}

}  // namespace
