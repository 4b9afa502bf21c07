/*
 * Drives the port's windows through Win32 calls, with SDL events as the input. The fixture
 * registers a class, creates one window and removes both after each test; the window procedure
 * appends each message it gets to a shared record. Tests push SDL events, pump() fetches and
 * dispatches the resulting messages, and the record is then compared. Tests that need only their
 * own messages first show the window, pump and clear the record, since creation and showing add
 * entries. Tests outside the fixture cover key translation, message boxes and the key state before
 * a window exists.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/win32.h"
#include "port/src/win32/sdl_window.h"
#include "port/testing/skip_or_fail.h"

namespace {

// The arguments of one window procedure call. An lparam that is a pointer, as with WM_CREATE, must
// not be followed later, since its target need not outlive the call.
struct seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<seen> messages;
std::wstring typed;      // ToUnicodeEx during WM_KEYDOWN
void* create_param = nullptr;

LRESULT CALLBACK recording_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Recorded before DefWindowProcW runs, so messages that it sends in turn come after the one that
  // caused them.
  messages.push_back({m, w, l});
  if (m == WM_CREATE) create_param = reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams;
  if (m == WM_KEYDOWN) {
    // No key is marked as down here, so text seen for a press doesn't come from modifiers in this
    // array.
    BYTE state[256] = {};
    wchar_t buf[8];
    int n = ToUnicodeEx(static_cast<UINT>(w), 0, state, buf, 8, 0, GetKeyboardLayout(0));
    // A zero or negative result stores an empty string, which is how a dead key shows up in the
    // tests.
    typed.assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  return DefWindowProcW(h, m, w, l);
}

// Keeps just the message numbers in arrival order, so a whole sequence can be compared with one
// vector.
std::vector<UINT> names(UINT from_index = 0) {
  std::vector<UINT> out;
  for (std::size_t i = from_index; i < messages.size(); ++i) out.push_back(messages[i].message);
  return out;
}

// Searches back to the last clear, which may include the messages of creation.
bool has(UINT m) {
  for (auto& s : messages)
    if (s.message == m) return true;
  return false;
}

class window_test : public ::testing::Test {
 protected:
  ATOM atom = 0;
  HWND hwnd = nullptr;
  // Only its address matters: it is passed as the creation parameter and expected back in
  // create_param.
  int cookie = 0;

  void SetUp() override {
    // The record is global and outlives a test. It is cleared before the window is created, so
    // creation messages remain for the test to read.
    messages.clear();
    typed.clear();
    if (!port::win32::ensure_sdl_video()) SKIP_OR_FAIL("no display");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recording_proc;
    // Room for exactly one LONG at index 0; the window words test depends on this size.
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"port-window-test";
    atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    hwnd = CreateWindowExW(0, MAKEINTATOM(atom), L"window test", WS_CAPTION | WS_SYSMENU, 30, 40, 200, 150,
                           nullptr, nullptr, nullptr, &cookie);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    // A test may have closed the window already. The window goes before the class, because a class
    // with live windows can't be unregistered.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
    if (atom) UnregisterClassW(MAKEINTATOM(atom), nullptr);
    // Takes out what is still queued, so it doesn't reach the next test.
    pump();
  }
  // PeekMessageW doesn't wait, so the loop ends once the queue is empty. TranslateMessage has to
  // come before the dispatch, as it makes the WM_CHAR for a key press.
  static void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  Uint32 sdl_id() const { return SDL_GetWindowID(port::win32::sdl_window(hwnd)); }
  // The meaning of a and b depends on the kind; for a size change they are the new width and
  // height. SDL copies the event into its queue, so a local one is enough.
  void push_window_event(Uint8 kind, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = sdl_id();
    e.window.event = kind;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
  }
};

TEST_F(window_test, creation_sends_nccreate_then_create_with_the_parameter) {
  // No pump is needed: both messages were sent inside CreateWindowExW during SetUp.
  auto order = names();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], WM_NCCREATE);
  EXPECT_EQ(order[1], WM_CREATE);
  EXPECT_EQ(create_param, &cookie);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  // 30 + 200 across and 40 + 150 down.
  EXPECT_EQ(r.right, 230);
  EXPECT_EQ(r.bottom, 190);
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 200);  // no frame: outer size is client size
  RECT adjusted{0, 0, 200, 150};
  EXPECT_TRUE(AdjustWindowRect(&adjusted, WS_CAPTION, FALSE));
  EXPECT_EQ(adjusted.right, 200);
}

TEST_F(window_test, classes_register_once_and_cannot_go_while_windows_remain) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = recording_proc;
  wc.lpszClassName = L"PORT-WINDOW-TEST";  // names compare without case
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // Refused because the fixture's window still uses the class.
  EXPECT_FALSE(UnregisterClassW(MAKEINTATOM(atom), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  EXPECT_EQ(CreateWindowExW(0, L"no such class", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(window_test, window_words_check_their_size) {
  // The call returns the previous value, and extra bytes start as zero.
  EXPECT_EQ(SetWindowLongW(hwnd, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLongW(hwnd, 0), 0x12345678);
  // A pointer does not fit four extra bytes.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, 0, 1), 0);
  // Zero could also be a valid old value, so only the last error tells that the call failed.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // A LONG at index 4 would cover bytes 4 to 7, but the extra area ends at byte 3.
  EXPECT_EQ(GetWindowLongW(hwnd, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // Wider than 32 bits, so a cut to LONG would show.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(0x123456789ALL));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), static_cast<LONG_PTR>(0x123456789ALL));
  EXPECT_EQ(GetWindowLongPtrW(reinterpret_cast<HWND>(0x12340), 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(window_test, size_messages_are_synchronous_and_only_for_real_changes) {
  std::size_t mark = messages.size();
  MoveWindow(hwnd, 50, 60, 200, 150, TRUE);  // moved, same size
  // The record still holds creation, so this also shows that creating the window sent no WM_SIZE.
  EXPECT_FALSE(has(WM_SIZE));
  MoveWindow(hwnd, 50, 60, 320, 200, TRUE);
  ASSERT_TRUE(has(WM_SIZE));
  // Without a pump, the last entry must come from MoveWindow itself. The reference would dangle if
  // another message were recorded while it is in use.
  const auto& last = messages.back();
  EXPECT_EQ(last.message, WM_SIZE);
  EXPECT_EQ(LOWORD(last.lparam), 320);
  EXPECT_EQ(HIWORD(last.lparam), 200);
  int w = 0, h = 0;
  SDL_GetWindowSize(port::win32::sdl_window(hwnd), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  (void)mark;
}

TEST_F(window_test, styles_map_onto_the_sdl_window_and_a_covering_borderless_window_is_full_screen) {
  SDL_Window* s = port::win32::sdl_window(hwnd);
  EXPECT_FALSE(SDL_GetWindowFlags(s) & SDL_WINDOW_BORDERLESS);
  // Dropping the caption makes the SDL window borderless, which the full-screen step below needs.
  SetWindowLongW(hwnd, GWL_STYLE, 0);
  EXPECT_TRUE(SDL_GetWindowFlags(s) & SDL_WINDOW_BORDERLESS);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_SHOWWINDOW);
  // This SDL flag is made of more than one bit, so the masked value is compared with the whole
  // flag.
  EXPECT_EQ(SDL_GetWindowFlags(s) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_CAPTION));
  EXPECT_EQ(SDL_GetWindowFlags(s) & SDL_WINDOW_FULLSCREEN, 0u);
  // WS_CAPTION alone was written, yet the window still counts as visible: writing the style
  // doesn't hide a shown window.
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(window_test, closing_runs_close_destroy_and_quit) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  pump();
  auto order = names();
  // The desktop's close request enters as WM_SYSCOMMAND; default handling leads from there to
  // WM_CLOSE and on to destruction.
  std::vector<UINT> expected{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(hwnd));
  // The handle is dead now, so TearDown must not use it.
  hwnd = nullptr;
}

TEST_F(window_test, focus_changes_become_one_activation_each) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  // If the window had focus, these five events are three changes: lost, gained, lost. If it had
  // none, the first loss is a repeat and two remain, hence the lower bound of two below.
  for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED,
                     SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST})
    push_window_event(kind);
  pump();
  std::vector<WORD> acts;
  for (auto& s : messages)
    if (s.message == WM_ACTIVATE) acts.push_back(LOWORD(s.wparam));
  // Repeats of a state are dropped, whatever focus the desktop gave first.
  ASSERT_GE(acts.size(), 2u);
  for (std::size_t i = 1; i < acts.size(); ++i) EXPECT_NE(acts[i], acts[i - 1]);
  EXPECT_EQ(acts.back(), WA_INACTIVE);
}

TEST_F(window_test, minimise_and_restore_report_their_size_types) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  push_window_event(SDL_WINDOWEVENT_MINIMIZED);
  push_window_event(SDL_WINDOWEVENT_RESTORED);
  pump();
  std::vector<WPARAM> kinds;
  for (auto& s : messages)
    if (s.message == WM_SIZE) kinds.push_back(s.wparam);
  // A lower bound, checked with ASSERT because the lines below index both entries.
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], SIZE_MINIMIZED);
  EXPECT_EQ(kinds[1], SIZE_RESTORED);
}

TEST_F(window_test, a_desktop_resize_is_one_size_move_operation) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  // Only the event is pushed, the SDL window isn't resized. The client size checked below
  // therefore follows the event's 250 by 180.
  push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 250, 180);
  pump();
  std::vector<UINT> expected{WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE};
  EXPECT_EQ(names(), expected);
  RECT r;
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 250);
  EXPECT_EQ(r.bottom, 180);
}

TEST_F(window_test, keys_become_key_messages_and_their_text_comes_with_the_press) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = sdl_id();
  down.key.state = SDL_PRESSED;
  down.key.timestamp = 777;
  down.key.keysym.scancode = SDL_SCANCODE_Q;
  down.key.keysym.sym = SDLK_a;  // a layout where that key types 'a'
  SDL_PushEvent(&down);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = sdl_id();
  std::strcpy(text.text.text, "\xc3\xa4");  // what the layout produced: U+00E4
  SDL_PushEvent(&text);
  // The release is queued after the text, so the text stands directly behind its press and can be
  // matched to it while WM_KEYDOWN is handled.
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  pump();
  std::vector<seen> keys;
  for (auto& s : messages)
    if (s.message == WM_KEYDOWN || s.message == WM_KEYUP || s.message == WM_CHAR) keys.push_back(s);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].message, WM_KEYDOWN);
  EXPECT_EQ(keys[0].wparam, static_cast<WPARAM>('A'));  // virtual keys follow the layout
  EXPECT_EQ((keys[0].lparam >> 16) & 0xFF, 0x10);  // the scan code is the key's place
  // The text comes from the SDL text event; the virtual key 'A' alone would have given "a".
  EXPECT_EQ(typed, L"\u00e4");
  EXPECT_EQ(keys[1].message, WM_CHAR);  // from TranslateMessage
  EXPECT_EQ(keys[1].wparam, 0xE4u);
  EXPECT_EQ(keys[2].message, WM_KEYUP);
  // Bit 31 marks a release.
  EXPECT_TRUE(static_cast<DWORD>(keys[2].lparam) & 0x80000000u);
}

TEST_F(window_test, a_press_without_text_is_a_dead_key_and_a_posted_press_uses_the_key_state) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = sdl_id();
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = SDL_SCANCODE_LEFTBRACKET;
  down.key.keysym.sym = SDLK_LEFTBRACKET;
  SDL_PushEvent(&down);  // no text follows: the layout made it a dead key
  // Set before the pump, so an empty string afterwards proves that the procedure ran and got no
  // text.
  typed = L"unset";
  pump();
  EXPECT_EQ(typed, L"");
  // A posted press has no SDL text behind it, so 'B' without shift is translated to "b".
  PostMessageW(hwnd, WM_KEYDOWN, 'B', 0);
  pump();
  EXPECT_EQ(typed, L"b");
}

TEST_F(window_test, double_clicks_need_the_class_style) {
  ShowWindow(hwnd, SW_SHOW);
  pump();
  messages.clear();
  // SDL keeps counting clicks, but Win32 has only pairs: the second press is the double click and
  // the third is plain again.
  for (Uint8 clicks : {1, 2, 3}) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = sdl_id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = clicks;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
  }
  pump();
  std::vector<UINT> presses;
  for (auto& s : messages)
    if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONDBLCLK) presses.push_back(s.message);
  std::vector<UINT> expected{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN};
  EXPECT_EQ(presses, expected);
  EXPECT_TRUE(has(WM_SETCURSOR));  // sent before each press
}

TEST_F(window_test, event_watchers_see_raw_events_and_language_comes_once) {
  int seen_events = 0;
  int id = port::win32::add_sdl_event_watcher([&](const SDL_Event& e) {
    if (e.type == SDL_USEREVENT) ++seen_events;
  });
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  pump();
  // The watcher captures a local by reference, so it has to be removed before that local goes
  // away. The second push then leaves the count at 1.
  port::win32::remove_sdl_event_watcher(id);
  SDL_PushEvent(&e);
  pump();
  EXPECT_EQ(seen_events, 1);
  // The record wasn't cleared in this test, so the single message is counted over creation and
  // both pumps.
  int languages = 0;
  for (auto& s : messages)
    if (s.message == WM_INPUTLANGCHANGE) {
      ++languages;
      EXPECT_EQ(s.lparam, reinterpret_cast<LPARAM>(GetKeyboardLayout(0)));
    }
  EXPECT_EQ(languages, 1);
}

TEST_F(window_test, find_by_title_and_raise_within_the_process) {
  // A null class name matches any class, and a null title below matches any title.
  EXPECT_EQ(FindWindowW(nullptr, L"window test"), hwnd);
  EXPECT_EQ(FindWindowW(L"port-window-test", nullptr), hwnd);
  EXPECT_EQ(FindWindowW(nullptr, L"no window has this title 5d1c"), nullptr);
  EXPECT_TRUE(SetForegroundWindow(hwnd));
}

TEST_F(window_test, cursor_shows_by_count_and_hides_with_null) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
  // A copy has its own handle, so it can be destroyed at the end without touching the shared
  // arrow.
  HCURSOR copy = CopyIcon(arrow);
  EXPECT_NE(copy, arrow);
  SetCursor(copy);
  EXPECT_EQ(GetCursor(), copy);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // The display count starts at 0 and the cursor shows while it isn't negative: hiding gives -1,
  // showing brings it back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SetCursor(nullptr), copy);
  // Hidden although the count is 0, because no cursor is set; both conditions must hold for it to
  // show.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  // Another cursor is set first, so the copy isn't in use when it is destroyed.
  SetCursor(arrow);
  DestroyCursor(copy);
  EXPECT_EQ(LoadIconW(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEW(2000)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(window_test, icon_resources_come_from_beside_the_executable) {
  namespace fs = std::filesystem;
  const fs::path made = fs::path(KREL_RUN_DIR) / "resources" / "icon" / "2000.png";
  if (!fs::exists(made)) GTEST_SKIP() << "the icon tool has not run";
  // The link names the running binary, so the folder is the one beside it, whatever the working
  // directory is.
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "resources" / "icon";
  fs::create_directories(folder);
  // The file name is the resource number, so this copy becomes icon 4242.
  fs::copy_file(made, folder / "4242.png", fs::copy_options::overwrite_existing);
  HINSTANCE self = reinterpret_cast<HINSTANCE>(1);
  HICON icon = LoadIconW(self, MAKEINTRESOURCEW(4242));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(4242)), icon);  // loaded once
  SetClassLongPtrW(hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
  EXPECT_EQ(GetClassLongPtrW(hwnd, GCLP_HICON), reinterpret_cast<ULONG_PTR>(icon));
  fs::remove(folder / "4242.png");
  // No file was made for this number, so the lookup fails.
  EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(4243)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(window_keys, translation_without_window_text_uses_the_key_state) {
  BYTE state[256] = {};
  wchar_t buf[4];
  struct row {
    UINT vk;
    bool shift, ctrl;
    // With control held, a letter gives its position in the alphabet, so C gives 3.
    wchar_t expected;  // 0: none
  } rows[] = {{'A', false, false, L'a'}, {'A', true, false, L'A'},   {'1', true, false, L'!'},
              {VK_OEM_2, false, false, L'/'}, {VK_BACK, false, false, 8}, {VK_RETURN, false, false, 13},
              {'C', false, true, 3},        {VK_F1, false, false, 0},   {VK_SHIFT, true, false, 0}};
  for (const auto& r : rows) {
    // 0x80 is the bit for a key that is down. Both entries are written for each row, so no
    // modifier carries over from the row before.
    state[VK_SHIFT] = r.shift ? 0x80 : 0;
    state[VK_CONTROL] = r.ctrl ? 0x80 : 0;
    int n = ToUnicodeEx(r.vk, 0, state, buf, 4, 0, nullptr);
    if (r.expected) {
      // Stops here on failure, since buf holds a character for this row only when the count is 1.
      ASSERT_EQ(n, 1) << r.vk;
      EXPECT_EQ(buf[0], r.expected) << r.vk;
    } else {
      EXPECT_EQ(n, 0) << r.vk;
    }
  }
}

TEST(window_message_box, never_blocks_an_unattended_run) {
  ::setenv("ZENTAVIK_NO_MESSAGE_BOX", "1", 1);
  // With the variable set, the call returns the default button at once: OK here, and No below,
  // where the second button is the default. The variable stays set for the rest of the process.
  EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace

namespace {

// Presses a key on the X server as a user would (XTest), for the key state
// before any window exists.
struct x_key_press {
  void* lib = nullptr;
  void* x = nullptr;
  void* tst = nullptr;
  void* display = nullptr;
  // Zero means that the keysym has no key on this keyboard, so ready() refuses it.
  unsigned char code = 0;
  int (*fake)(void*, unsigned, int, unsigned long) = nullptr;
  int (*flush)(void*, int) = nullptr;
  int (*close)(void*) = nullptr;

  explicit x_key_press(unsigned long keysym) {
    // The X libraries are loaded at run time and their functions are typed with plain pointers, so
    // the test needs neither X headers nor linking against them.
    x = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    tst = dlopen("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);
    const char* name = std::getenv("DISPLAY");
    if (!x || !tst || !name) return;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x, "XOpenDisplay"));
    auto keycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x, "XKeysymToKeycode"));
    flush = reinterpret_cast<int (*)(void*, int)>(dlsym(x, "XSync"));
    close = reinterpret_cast<int (*)(void*)>(dlsym(x, "XCloseDisplay"));
    fake = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(tst, "XTestFakeKeyEvent"));
    // Checked before the display is opened, so a non-null display guarantees that set() and the
    // destructor have their functions.
    if (!open || !keycode || !flush || !close || !fake) return;
    display = open(name);
    if (display) code = keycode(display, keysym);
  }
  bool ready() const { return display && code; }
  // Call only when ready() is true. XSync waits until the server has handled the key event, so a
  // key state read afterwards can see it.
  void set(bool down) {
    fake(display, code, down ? 1 : 0, 0);
    flush(display, 0);
  }
  // Closes the connection but doesn't release the key; the caller must call set(false) first.
  ~x_key_press() {
    if (display) close(display);
  }
};

TEST(window_keys, shift_held_at_start_is_seen_before_any_window_exists) {
  x_key_press shift(0xFFE1);  // Shift_L
  if (!shift.ready()) GTEST_SKIP() << "no X server with the XTest extension";
  shift.set(true);
  const SHORT held = GetAsyncKeyState(VK_SHIFT);
  // Control is read too, to show that only the pressed key reports as down.
  const SHORT ctrl = GetAsyncKeyState(VK_CONTROL);
  // Released before the checks, so none of them runs while the key is held on the server.
  shift.set(false);
  const SHORT released = GetAsyncKeyState(VK_SHIFT);
  // The top bit means down now; the other bits are masked off.
  EXPECT_NE(held & 0x8000, 0);
  EXPECT_EQ(ctrl, 0);
  EXPECT_EQ(released, 0);
}

}  // namespace
