// The message pump: SDL events become window messages. Win32's sent
// messages (activation, sizing, closing, WM_SETCURSOR) go straight to the
// window procedure while pumping; input is queued for PeekMessageW.
#include <map>
#include <utility>

#include "port/text.h"
#include "port/win32/errors.h"
#include "port/win32/kernel.h"
#include "win32/kernel/instance_channel.h"
#include "win32/kernel/thread_queue.h"
#include "win32/kernel/wait.h"
#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

std::vector<std::pair<int, sdl_event_watcher>>& watchers() {
  static std::vector<std::pair<int, sdl_event_watcher>> w;
  return w;
}
int next_watcher = 1;

// Text produced for a key press, keyed by the press message's (time, key).
std::map<std::pair<DWORD, WPARAM>, std::wstring>& key_texts() {
  static std::map<std::pair<DWORD, WPARAM>, std::wstring> m;
  return m;
}
std::pair<DWORD, WPARAM> last_key_press{0, 0};
// Open from a translated key press until its text is stored or a key release is translated.
// translate_text may attach text to last_key_press only while this is true; otherwise the text is
// posted directly as WM_CHAR.
bool last_key_press_open = false;
bool sdl_video_up = false;

// Queues an input message on the thread that owns the window. The time passed in is SDL's event
// time, and for key presses it must be the same value that translate_key stores in key_texts, or
// TranslateMessage and DispatchMessageW won't find the text.
void post(window_object* w, UINT message, WPARAM wparam, LPARAM lparam, DWORD time) {
  MSG m{};
  m.hwnd = to_hwnd(w);
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = time;
  // SDL's cached pointer position: asking the X server per message would
  // cost a round trip for every mouse motion.
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  // MSG carries screen coordinates while SDL reports them inside the window: a window at (100, 50)
  // with the pointer at (20, 30) gives (120, 80).
  m.pt = POINT{w->x + x, w->y + y};
  post_to_thread(w->thread, m);
}

WPARAM mouse_key_flags(Uint32 buttons) {
  WPARAM f = 0;
  if (buttons & SDL_BUTTON_LMASK) f |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) f |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) f |= MK_MBUTTON;
  if (buttons & SDL_BUTTON_X1MASK) f |= MK_XBUTTON1;
  if (buttons & SDL_BUTTON_X2MASK) f |= MK_XBUTTON2;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) f |= MK_SHIFT;
  if (mod & KMOD_CTRL) f |= MK_CONTROL;
  return f;
}

// Finds the window for key, text and wheel events. When the id matches no window, a single local
// window takes the event; with two or more the choice would be a guess, so the result is null.
window_object* target_window(Uint32 window_id) {
  if (auto* w = window_by_sdl_id(window_id)) return w;
  auto all = local_windows();
  return all.size() == 1 ? all.front() : nullptr;
}

// The minimise, restore and focus cases change the record before they send, and send nothing when
// the record already agrees. ShowWindow sets minimized before it calls SDL, for example, so the
// SDL event that follows finds nothing new and WM_SIZE is not sent twice.
void translate_window_event(const SDL_WindowEvent& e) {
  auto* w = window_by_sdl_id(e.windowID);
  if (!w) return;
  HWND hwnd = to_hwnd(w);
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
      // The record keeps the windowed position, so places reported while minimised or full screen
      // are ignored. SDL_WINDOW_FULLSCREEN is also part of the desktop full-screen flag, so one
      // test covers both modes.
      if (!w->minimized && !(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN)) {
        w->x = e.data1;
        w->y = e.data2;
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!w->minimized && (e.data1 != w->width || e.data2 != w->height)) {
        // The desktop changed the size (a drag, a tiling window manager):
        // seen by the program as one sizing operation.
        send_to(w, WM_ENTERSIZEMOVE, 0, 0);
        // The procedure may destroy the window, which can free w, so the handle taken at the top
        // is looked up again before w is used.
        if (!window_from_quiet(hwnd)) return;
        w->width = e.data1;
        w->height = e.data2;
        // Width goes in the low word and height in the high word: 800 by 600 is 0x02580320.
        send_to(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
        if (!window_from_quiet(hwnd)) return;
        send_to(w, WM_EXITSIZEMOVE, 0, 0);
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!w->minimized) {
        w->minimized = true;
        send_to(w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (w->minimized) {
        w->minimized = false;
        send_to(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!w->active) {
        w->active = true;
        send_to(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized ? 1 : 0), 0);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (w->active) {
        w->active = false;
        send_to(w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, w->minimized ? 1 : 0), 0);
      }
      break;
    // DefWindowProcW turns SC_CLOSE into WM_CLOSE and that into DestroyWindow, so the program can
    // step in at either message.
    case SDL_WINDOWEVENT_CLOSE: send_to(w, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
}

void translate_key(const SDL_KeyboardEvent& e) {
  auto* w = target_window(e.windowID);
  const int vk = vk_from_sdl(e.keysym);
  const bool down = e.type == SDL_KEYDOWN;
  // Read before set_key_down changes the table, or a first press would already count as held.
  const bool was_down = (GetKeyState(vk) & 0x8000) != 0;
  set_key_down(vk, down);
  if (!w || vk == 0) return;
  const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  // F10 and Alt are system keys on their own. The release of Alt may come without the Alt
  // modifier, so VK_MENU is tested by itself.
  const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The low word is the repeat count and the scan code starts at bit 16: scan code 0x1E gives
  // 0x001E0001. Bit 24 marks an extended key, 29 Alt held, 30 a key that was already down and 31 a
  // release, so letting that key go gives 0xC01E0001.
  DWORD lparam = 1u | (scan_code_of(e.keysym.scancode) << 16);
  if (vk_is_extended(vk) || e.keysym.scancode == SDL_SCANCODE_RCTRL || e.keysym.scancode == SDL_SCANCODE_RALT)
    lparam |= 1u << 24;
  if (alt) lparam |= 1u << 29;
  if (!down || was_down || e.repeat) lparam |= 1u << 30;
  if (!down) lparam |= 1u << 31;
  post(w, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lparam), e.timestamp);
  if (down) {
    // Every press from the window system gets an entry, so that a press
    // without text (a dead key) is told apart from a press posted by hand.
    last_key_press = {e.timestamp, static_cast<WPARAM>(vk)};
    last_key_press_open = true;
    // Presses that are never dispatched would leave their entries behind, so at 65 entries the
    // first in key order, the one with the lowest time, is dropped before the new one goes in.
    if (key_texts().size() > 64) key_texts().erase(key_texts().begin());
    key_texts()[last_key_press];
  } else {
    last_key_press_open = false;
  }
}

// SDL reports text separately, after the press that made it. Text for an open press is stored for
// TranslateMessage; text with no such press, as from an input method, is posted as characters at
// once.
void translate_text(const SDL_TextInputEvent& e) {
  std::wstring text = utf8_to_utf16(e.text);
  if (text.empty()) return;
  if (last_key_press_open) {
    auto it = key_texts().find(last_key_press);
    if (it != key_texts().end() && it->second.empty()) {
      // TranslateMessage turns the press into these characters.
      it->second = text;
      last_key_press_open = false;
      return;
    }
  }
  auto* w = target_window(e.windowID);
  if (!w) return;
  for (wchar_t c : text) post(w, WM_CHAR, static_cast<WPARAM>(static_cast<std::uint16_t>(c)), 1, e.timestamp);
}

void translate_mouse(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      auto* w = window_by_sdl_id(e.motion.windowID);
      if (!w) return;
      HWND hwnd = to_hwnd(w);
      send_to(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      if (!window_from_quiet(hwnd)) return;
      post(w, WM_MOUSEMOVE, mouse_key_flags(e.motion.state), MAKELPARAM(e.motion.x, e.motion.y), e.motion.timestamp);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      auto* w = window_by_sdl_id(e.button.windowID);
      if (!w) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // SDL counts the clicks in a run, so even counts are double clicks: four quick presses give
      // down, double, down, double. Classes without CS_DBLCLKS get four plain presses.
      const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0 && w->cls &&
                       (w->cls->wc.style & CS_DBLCLKS);
      UINT message = 0;
      WPARAM extra = 0;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: message = down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: message = down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: message = down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP; break;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2:
          message = down ? (dbl ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN) : WM_XBUTTONUP;
          extra = static_cast<WPARAM>(e.button.button == SDL_BUTTON_X1 ? 1 : 2) << 16;
          break;
        default: return;
      }
      HWND hwnd = to_hwnd(w);
      if (down) {
        send_to(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, message));
        if (!window_from_quiet(hwnd)) return;
      }
      post(w, message, mouse_key_flags(SDL_GetMouseState(nullptr, nullptr)) | extra,
           MAKELPARAM(e.button.x, e.button.y), e.button.timestamp);
      break;
    }
    case SDL_MOUSEWHEEL: {
      auto* w = target_window(e.wheel.windowID);
      if (!w) return;
      int steps = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) return;
      int sx = 0, sy = 0;
      SDL_GetMouseState(&sx, &sy);
      // Wheel messages carry screen coordinates, unlike the move and button messages above, so the
      // window's origin is added.
      sx += w->x;
      sy += w->y;
      // One step up is 120, or 0x0078 in the high word; one step down is 0xFF88. The casts through
      // short and WORD stop a negative value from spreading its sign bits over the rest of wParam.
      post(w, WM_MOUSEWHEEL,
           mouse_key_flags(SDL_GetMouseState(nullptr, nullptr)) |
               (static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(steps * WHEEL_DELTA))) << 16),
           MAKELPARAM(sx, sy), e.wheel.timestamp);
      break;
    }
    default: break;
  }
}

void send_language(window_object* w) {
  // Set before the send, because the procedure may destroy the window and w may then be gone.
  w->language_sent = true;
  send_to(w, WM_INPUTLANGCHANGE, 1 /* DEFAULT_CHARSET */, reinterpret_cast<LPARAM>(current_keyboard_layout()));
}

void translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: translate_window_event(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translate_key(e.key); break;
    case SDL_TEXTINPUT: translate_text(e.text); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: translate_mouse(e); break;
    case SDL_KEYMAPCHANGED:
      for (auto* w : local_windows()) send_language(w);
      break;
    case SDL_QUIT: {
      // A signal (Ctrl+C, SIGTERM): close the windows the usual way.
      auto all = local_windows();
      if (all.empty()) PostQuitMessage(0);
      for (auto* w : all) SendMessageW(to_hwnd(w), WM_CLOSE, 0, 0);
      break;
    }
    default: break;
  }
}

bool owns_windows_or_pumps() { return sdl_video_up && thread_owns_windows(); }

void pump_if_owner() {
  if (owns_windows_or_pumps()) pump_sdl_events();
}

}  // namespace

bool ensure_sdl_video() {
  // Set before the attempt and cleared only on success, so both early returns below make later
  // calls fail at once.
  static bool failed = false;
  if (sdl_video_up) return true;
  if (failed) return false;  // asked once: no display will appear later
  failed = true;
  // Quitting is the program's decision, made through WM_CLOSE.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers without a screen; those count as a display
  // only when asked for by name (SDL_VIDEODRIVER, as headless GL tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool screenless = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                                     SDL_strcmp(driver, "evdev") == 0);
  if (screenless && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl_video_up = true;
  failed = false;
  install_channel_handler();
  if (driver && SDL_strcmp(driver, "x11") == 0) install_x11_lost_display_handler();
  return true;
}

int add_sdl_event_watcher(sdl_event_watcher watcher) {
  int id = next_watcher++;
  watchers().emplace_back(id, std::move(watcher));
  return id;
}

void remove_sdl_event_watcher(int id) {
  auto& w = watchers();
  for (auto it = w.begin(); it != w.end(); ++it) {
    if (it->first == id) {
      w.erase(it);
      return;
    }
  }
}

void pump_sdl_events() {
  // A window procedure or watcher that pumps again would reorder events.
  static bool pumping = false;
  if (!sdl_video_up || pumping) return;
  pumping = true;
  struct reset {
    ~reset() { pumping = false; }
  } reset_on_exit;
  poll_channels();
  SDL_PumpEvents();
  SDL_Event e;
  // Events are taken one at a time, so those pushed by a watcher or a window procedure are handled
  // in this same call.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    // The copy lets a watcher add or remove watchers while it runs; one removed this way may still
    // see the current event.
    auto copy = watchers();
    for (auto& [id, watcher] : copy) watcher(e);
    translate(e);
  }
  for (auto* w : local_windows())
    if (!w->language_sent && w->thread == GetCurrentThreadId()) send_language(w);
}

}  // namespace port::win32

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto q = port::win32::current_queue();
  port::win32::pump_if_owner();
  return port::win32::take_from_queue(*q, msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                                        : FALSE;
}

// Blocks until a message passes the filters. A loop has to tell three results apart: -1 for a null
// msg, FALSE for WM_QUIT and TRUE for the rest.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto q = port::win32::current_queue();
  for (;;) {
    port::win32::pump_if_owner();
    if (port::win32::take_from_queue(*q, msg, hwnd, filter_min, filter_max, true))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    // Wake for posted messages at once, and every few milliseconds to pump.
    if (port::win32::owns_windows_or_pumps())
      port::win32::wait_for_objects(0, nullptr, false, 5, q.get());
    else
      port::win32::wait_for_objects(0, nullptr, false, INFINITE, q.get());
  }
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    auto* w = port::win32::window_from(hwnd);
    if (!w || w->remote || w->desktop) return FALSE;
    thread = w->thread;
  } else {
    // Called for its effect: a thread that posts to itself may not have a queue yet.
    port::win32::current_queue();
  }
  if (!port::win32::post_to_thread(thread, m)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

// Finds the press by time and key, and copies its text to the front of the queue as characters.
// The entry stays in key_texts, because DispatchMessageW still needs it when the press itself is
// dispatched.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto it = port::win32::key_texts().find({msg->time, msg->wParam});
  if (it == port::win32::key_texts().end() || it->second.empty()) return FALSE;
  auto* w = port::win32::window_from_quiet(msg->hwnd);
  if (!w) return FALSE;
  const UINT char_message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Front of the queue, last character first, so they come out in order.
  for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
    MSG m = *msg;
    m.message = char_message;
    m.wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(*c));
    port::win32::post_front_to_thread(w->thread, m);
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  auto* w = port::win32::window_from(msg->hwnd);
  if (!w || w->remote || w->desktop) return 0;
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    auto key = std::make_pair(msg->time, msg->wParam);
    auto it = port::win32::key_texts().find(key);
    std::wstring text;
    const bool has_text = it != port::win32::key_texts().end();
    if (has_text) {
      text = it->second;
      port::win32::key_texts().erase(it);
    }
    // The key layer is told one of three things: null for a press without an entry, an empty
    // string for a press that made no text, or the text itself.
    port::win32::set_key_dispatch_text(static_cast<int>(msg->wParam), has_text ? &text : nullptr);
    LRESULT r = port::win32::send_to(w, msg->message, msg->wParam, msg->lParam);
    port::win32::set_key_dispatch_text(0, nullptr);
    return r;
  }
  return port::win32::send_to(w, msg->message, msg->wParam, msg->lParam);
}
