// Top-level windows over SDL windows: creation and destruction, window
// words, text, showing, moving and sizing.
#include <cstring>

#include "port/text.h"
#include "port/win32/errors.h"
#include "port/win32/kernel.h"
#include "win32/kernel/thread_queue.h"
#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

std::function<void()>& before_create_hook() {
  static std::function<void()> h;
  return h;
}

// WS_CAPTION is two bits, and either of them is enough here, so WS_BORDER alone already gives the
// window a frame.
bool bordered(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

std::string title_utf8(const std::wstring& title) { return utf16_to_utf8(title); }

// Takes the window out of the table and marks it destroyed, so that lookups by handle and further
// sends refuse it. The memory goes now only if no send is running on the window; otherwise send_to
// deletes it when the last one returns.
void destroy_record(window_object* w) {
  if (w->sdl) SDL_DestroyWindow(w->sdl);
  w->sdl = nullptr;
  if (w->cls) --w->cls->windows;
  unregister_window(w);
  purge_window_messages(to_hwnd(w));
  w->destroyed = true;
  if (w->sending == 0) delete w;
}

}  // namespace

// The hook runs in CreateWindowExW just before the SDL window is made, after the GL attributes are
// set, so it can still change them. An empty function turns it off.
void set_before_create_window_hook(std::function<void()> hook) { before_create_hook() = std::move(hook); }

SDL_Window* sdl_window(HWND hwnd) {
  auto* w = window_from_quiet(hwnd);
  return w && !w->remote && !w->desktop ? w->sdl : nullptr;
}

HWND hwnd_from_sdl_window_id(Uint32 window_id) { return to_hwnd(window_by_sdl_id(window_id)); }

bool desktop_bounds(SDL_Rect& r) {
  if (!ensure_sdl_video()) return false;
  return SDL_GetDisplayBounds(0, &r) == 0;
}

void apply_style(window_object* w) {
  if (!w->sdl) return;
  SDL_SetWindowBordered(w->sdl, bordered(w->style) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(w->sdl, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

// Pushes the record's place and size to SDL in one of three ways: under an exclusive mode only the
// windowed geometry is set, a borderless window exactly over the first display becomes desktop
// full screen, and the rest are plain windows.
void apply_geometry(window_object* w) {
  if (!w->sdl) return;
  SDL_Rect desk{};
  const bool covers = !bordered(w->style) && desktop_bounds(desk) && w->x == desk.x && w->y == desk.y &&
                      w->width == desk.w && w->height == desk.h;
  const Uint32 flags = SDL_GetWindowFlags(w->sdl);
  // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so the whole mask is compared; a
  // plain bit test would also be true in an exclusive mode.
  const bool desktop_full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool exclusive_full = (flags & SDL_WINDOW_FULLSCREEN) && !desktop_full;
  if (exclusive_full) {
    // The Direct3D layer runs an exclusive mode; SDL keeps this as the
    // windowed geometry to return to when the mode ends.
    SDL_SetWindowSize(w->sdl, w->width > 0 ? w->width : 1, w->height > 0 ? w->height : 1);
    SDL_SetWindowPosition(w->sdl, w->x, w->y);
    return;
  }
  if (covers) {
    if (!desktop_full) SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Full screen is left first, so that the size and position apply to the normal window. A width
  // or height of 0 stays in the record, but SDL gets at least 1.
  if (desktop_full) SDL_SetWindowFullscreen(w->sdl, 0);
  SDL_SetWindowSize(w->sdl, w->width > 0 ? w->width : 1, w->height > 0 ? w->height : 1);
  SDL_SetWindowPosition(w->sdl, w->x, w->y);
}

}  // namespace port::win32

using port::win32::window_object;

// Builds the record, then the SDL window, then registers the record and sends WM_NCCREATE and
// WM_CREATE. The window is shown after those succeed. Since a procedure can destroy the window
// during a send, the handle is checked before w is used again.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto* cls = port::win32::find_class(class_name);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent || (style & WS_CHILD)) {
    // Only top-level windows exist in this layer.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!port::win32::ensure_sdl_video()) {
    SetLastError(ERROR_NOT_READY);
    return nullptr;
  }
  auto* w = new window_object;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  // Visibility lives in its own flag, set by ShowWindow; GetWindowLongPtrW adds the bit back when
  // the style is read.
  w->style = style & ~WS_VISIBLE;
  w->ex_style = ex_style;
  w->extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra), 0);
  w->instance = instance;
  w->title = title ? title : L"";
  w->thread = GetCurrentThreadId();
  port::win32::current_queue();  // a thread with windows has a queue, as on Win32
  // A default width decides both sizes: CW_USEDEFAULT by 200 gives 640 by 480, while 300 by
  // CW_USEDEFAULT gives 300 by 480. Negative sizes become 0.
  w->width = width == CW_USEDEFAULT ? 640 : (width < 0 ? 0 : width);
  w->height = (width == CW_USEDEFAULT || height == CW_USEDEFAULT) ? 480 : (height < 0 ? 0 : height);

  const int sdl_x = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
  const int sdl_y = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
  if (!port::win32::bordered(style)) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  // SDL reads these attributes when it creates an OpenGL window, so setting them later would not
  // change this one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (port::win32::before_create_hook()) port::win32::before_create_hook()();
  const std::string utf8 = port::win32::title_utf8(w->title);
  const int sw = w->width > 0 ? w->width : 1, sh = w->height > 0 ? w->height : 1;
  w->sdl = SDL_CreateWindow(utf8.c_str(), sdl_x, sdl_y, sw, sh, flags);
  // A failed first try is repeated without the OpenGL flag, so a system that lacks a matching GL
  // setup can still show a window.
  if (!w->sdl) w->sdl = SDL_CreateWindow(utf8.c_str(), sdl_x, sdl_y, sw, sh, flags & ~SDL_WINDOW_OPENGL);
  if (!w->sdl) {
    delete w;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  w->sdl_id = SDL_GetWindowID(w->sdl);
  if (x == CW_USEDEFAULT) {
    SDL_GetWindowPosition(w->sdl, &w->x, &w->y);
  } else {
    w->x = x;
    w->y = y;
  }
  ++cls->windows;
  // Registered after the SDL window exists, so the failure path above can simply delete the
  // record, and before the first send, because the handle is made from the serial given here.
  port::win32::register_window(w);
  HWND hwnd = port::win32::to_hwnd(w);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = w->width;
  cs.cy = w->height;
  cs.x = w->x;
  cs.y = w->y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  const auto cs_param = reinterpret_cast<LPARAM>(&cs);
  // A zero answer refuses the window. WM_CREATE was not sent, so its counterpart WM_DESTROY is
  // left out and only WM_NCDESTROY follows.
  if (!port::win32::send_to(w, WM_NCCREATE, 0, cs_param)) {
    if (port::win32::window_from_quiet(hwnd)) {
      port::win32::send_to(w, WM_NCDESTROY, 0, 0);
      if (port::win32::window_from_quiet(hwnd)) port::win32::destroy_record(w);
    }
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  if (!port::win32::window_from_quiet(hwnd)) return nullptr;
  if (port::win32::send_to(w, WM_CREATE, 0, cs_param) == -1) {
    DestroyWindow(hwnd);
    // Set after the clean-up, which may set an error code of its own.
    SetLastError(ERROR_GEN_FAILURE);
    return nullptr;
  }
  if (!port::win32::window_from_quiet(hwnd)) return nullptr;
  port::win32::apply_geometry(w);
  port::win32::apply_class_icon(w);
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  port::win32::apply_cursor_state();
  return hwnd;
}

// Sends WM_DESTROY and WM_NCDESTROY, then drops the record. The destroying flag refuses a second
// call made from those handlers with ERROR_ACCESS_DENIED. When the call comes from inside the
// window's own procedure, as DefWindowProcW makes it on WM_CLOSE, the record outlives this
// function and is freed by the outermost send_to.
BOOL DestroyWindow(HWND hwnd) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop || w->destroying) {
    if (w) SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  w->destroying = true;
  ++w->sending;  // keeps the record while the messages run
  port::win32::send_to(w, WM_DESTROY, 0, 0);
  port::win32::send_to(w, WM_NCDESTROY, 0, 0);
  --w->sending;
  port::win32::destroy_record(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return port::win32::window_from_quiet(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  auto* w = port::win32::window_from_quiet(hwnd);
  return w && (w->visible || w->desktop) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto* w = port::win32::window_from_quiet(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return 0;
  return port::win32::send_to(w, message, wparam, lparam);
}

BOOL TranslateAcceleratorW(HWND, HACCEL accelerators, LPMSG) {
  // No accelerator tables can be made in this layer.
  if (accelerators) SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Each step of closing goes back through the window's own procedure: Alt+F4 becomes WM_SYSCOMMAND,
// that becomes WM_CLOSE, and that destroys the window. A program can stop the chain at each
// message by not passing it on.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* w = port::win32::window_from_quiet(hwnd);
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command, so 0xF063 counts as SC_CLOSE, 0xF060.
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      if ((wparam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hwnd, SW_MINIMIZE);
      if ((wparam & 0xFFF0) == SC_RESTORE) ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes, as the system menu would.
      if (wparam == static_cast<WPARAM>(VK_F4) && (lparam & (1 << 29))) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETCURSOR:
      if (w && LOWORD(lparam) == HTCLIENT && w->cls && w->cls->wc.hCursor) {
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCACTIVATE: return TRUE;
    case WM_ERASEBKGND: return 1;
    default: return 0;
  }
}

// An index from 0 up is a byte offset into the window's extra bytes, and the whole value must fit:
// with 16 extra bytes and 8-byte values, offsets 0 to 8 work and 9 fails. Negative indexes name
// fields of the record.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote) return 0;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0) |
                                                     (w->minimized ? WS_MINIMIZE : 0)));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_USERDATA: return w->user_data;
    case GWLP_ID: return w->id;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return 0;
  // Clears the last error, so that a returned 0 can be told apart from a failure.
  SetLastError(ERROR_SUCCESS);
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // Visibility and minimising stay with ShowWindow.
      w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MINIMIZE);
      // Geometry follows style, because a window that covers the desktop goes full screen on
      // losing its border and leaves it on gaining one.
      port::win32::apply_style(w);
      port::win32::apply_geometry(w);
      break;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      if (w->sdl) SDL_SetWindowAlwaysOnTop(w->sdl, (w->ex_style & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
      break;
    // Takes effect with the next send. The old procedure is returned, so the new one can pass
    // messages on through CallWindowProcW.
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_USERDATA: w->user_data = value; break;
    case GWLP_ID: w->id = value; break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}

// The 32-bit forms: 4-byte window words, and the fields that are 32-bit.
LONG GetWindowLongW(HWND hwnd, int index) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote) return 0;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  // These two hold pointers, which a 32-bit LONG may cut short, so they are left to
  // GetWindowLongPtrW.
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return 0;
  SetLastError(ERROR_SUCCESS);
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The detour through DWORD keeps a style with the top bit set, such as WS_POPUP, from being
  // sign-extended: 0x80000000 stays that value instead of becoming 0xFFFFFFFF80000000 in a 64-bit
  // LONG_PTR.
  if (index == GWL_STYLE || index == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return FALSE;
  w->title = text ? text : L"";
  if (w->sdl) SDL_SetWindowTitle(w->sdl, port::win32::title_utf8(w->title).c_str());
  return TRUE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  auto* w = port::win32::window_from(hwnd);
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!w) return 0;
  int n = static_cast<int>(w->title.size());
  // One place is kept for the terminator: a title of Hello with a size of 4 gives Hel and returns
  // 3.
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, w->title.data(), static_cast<std::size_t>(n) * sizeof(wchar_t));
  buffer[n] = 0;
  return n;
}

int GetWindowTextLengthW(HWND hwnd) {
  auto* w = port::win32::window_from(hwnd);
  return w ? static_cast<int>(w->title.size()) : 0;
}

// Returns whether the window was visible before, not whether the call worked. The visible and
// minimized flags change before the matching SDL call, so the events SDL sends back find the
// record up to date and translate_window_event sends no second WM_SIZE for them.
BOOL ShowWindow(HWND hwnd, int command) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return FALSE;
  const BOOL was_visible = w->visible ? TRUE : FALSE;
  const bool was_minimized = w->minimized;
  switch (command) {
    case SW_HIDE:
      if (w->visible) {
        w->visible = false;
        SDL_HideWindow(w->sdl);
        port::win32::send_to(w, WM_SHOWWINDOW, FALSE, 0);
      }
      return was_visible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!w->visible) {
        w->visible = true;
        SDL_ShowWindow(w->sdl);
      }
      if (!w->minimized) {
        w->minimized = true;
        SDL_MinimizeWindow(w->sdl);
        port::win32::send_to(w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      return was_visible;
    default: break;
  }
  // Every other command shows the window (restoring it when minimised).
  if (!w->visible) {
    w->visible = true;
    port::win32::send_to(w, WM_SHOWWINDOW, TRUE, 0);
    // A WM_SHOWWINDOW handler may have destroyed the window, and w with it.
    if (!port::win32::window_from_quiet(hwnd)) return was_visible;
    SDL_ShowWindow(w->sdl);
    if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) SDL_RaiseWindow(w->sdl);
  }
  if (command == SW_MAXIMIZE) SDL_MaximizeWindow(w->sdl);
  if (was_minimized) {
    w->minimized = false;
    SDL_RestoreWindow(w->sdl);
  }
  port::win32::apply_geometry(w);
  // A plain first showing sends WM_SIZE and WM_MOVE, a restore sends WM_SIZE alone, and showing
  // the window again later sends neither.
  if (!w->shown_once || was_minimized) {
    // A window made hidden learns its size when first shown, as on Win32.
    w->shown_once = true;
    port::win32::send_to(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width, w->height));
    if (port::win32::window_from_quiet(hwnd) && !was_minimized)
      port::win32::send_to(w, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  }
  return was_visible;
}

BOOL UpdateWindow(HWND hwnd) { return port::win32::window_from(hwnd) ? TRUE : FALSE; }

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || w->desktop) return FALSE;
  // Of the insert_after values only HWND_TOPMOST and HWND_NOTOPMOST have an effect; other
  // orderings are accepted and ignored.
  if (!(flags & SWP_NOZORDER) && w->sdl) {
    if (insert_after == HWND_TOPMOST) {
      w->ex_style |= WS_EX_TOPMOST;
      SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
    } else if (insert_after == HWND_NOTOPMOST) {
      w->ex_style &= ~WS_EX_TOPMOST;
      SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
    }
  }
  const bool moved = !(flags & SWP_NOMOVE) && (x != w->x || y != w->y);
  const bool resized = !(flags & SWP_NOSIZE) && (width != w->width || height != w->height);
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    w->width = width < 0 ? 0 : width;
    w->height = height < 0 ? 0 : height;
  }
  if (flags & SWP_FRAMECHANGED) port::win32::apply_style(w);
  if (moved || resized || (flags & SWP_FRAMECHANGED)) port::win32::apply_geometry(w);
  if (moved) port::win32::send_to(w, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  if (resized && port::win32::window_from_quiet(hwnd))
    port::win32::send_to(w, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                         MAKELPARAM(w->width, w->height));
  if (!port::win32::window_from_quiet(hwnd)) return TRUE;
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The record has no frame size, so window and client area share one size: a window at (100, 50) of
// 640 by 480 has its right edge at 740 and its bottom at 530.
BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->remote || !rect) return FALSE;
  if (w->desktop) {
    SDL_Rect r{};
    if (!port::win32::desktop_bounds(r)) return FALSE;
    *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return TRUE;
  }
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return FALSE;
  *rect = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  return TRUE;
}

// Window and client sizes are equal here, so the rectangle needs no change.
BOOL AdjustWindowRect(LPRECT rect, DWORD, BOOL) { return rect ? TRUE : FALSE; }
BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

// Adds the window's origin: in a window at (100, 50), client point (20, 30) is screen point (120,
// 80). ScreenToClient subtracts it again.
BOOL ClientToScreen(HWND hwnd, POINT* point) {
  RECT r;
  if (!point || !GetWindowRect(hwnd, &r)) return FALSE;
  point->x += r.left;
  point->y += r.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  RECT r;
  if (!point || !GetWindowRect(hwnd, &r)) return FALSE;
  point->x -= r.left;
  point->y -= r.top;
  return TRUE;
}

HMENU GetMenu(HWND) { return nullptr; }

// Made on the first call and kept for the rest of the run, since DestroyWindow refuses it. The
// record has no SDL window and no procedure; it exists to give a handle whose rectangle is the
// first display.
HWND GetDesktopWindow() {
  static window_object* desktop = [] {
    auto* w = new window_object;
    w->desktop = true;
    port::win32::register_window(w);
    return w;
  }();
  return port::win32::to_hwnd(desktop);
}
