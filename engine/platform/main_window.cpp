/*
 * Creates the window, pumps its messages and hands them to the listeners. run_message_loop
 * dispatches a message, main_window_proc finds the main_window record through the address kept in
 * the window's extra bytes, and handle_message offers it to the hook before the client, mouse or
 * key listener. Cases that end in break still reach DefWindowProcW; those that return do not. Call
 * create before the pump, and keep the record at the same address while the window exists.
 */
#include "engine/platform/main_window.h"

#include "engine/core/log/log.h"

namespace krel {

const wchar_t main_window_class_name[] = L"krel-6b1f3e2a-9c47-4d85-b0e3-2f7a81c5d964";

namespace {

struct hex_value {
  DWORD value;
};
std::ostream& operator<<(std::ostream& out, hex_value h) {
  // Restoring the flags keeps hex from leaking into numbers logged later on the same stream.
  auto flags = out.flags();
  out << std::hex << h.value;
  out.flags(flags);
  return out;
}

// A double click is a press as far as the program is concerned.
UINT as_press(UINT message) {
  // CS_DBLCLKS makes Windows send the second of two quick presses as a DBLCLK message in place of
  // DOWN. Without this mapping the listeners would miss that press.
  switch (message) {
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    default: return message;
  }
}

}  // namespace

bool main_window::create(HINSTANCE inst, const std::wstring& window_title, int x, int y, int width, int height,
                         bool borderless) {
  instance = inst;
  title = window_title;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_CLASSDC;
  wc.lpfnWndProc = main_window_proc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = sizeof(LONG_PTR);  // the record's address
  wc.hInstance = inst;
  wc.hCursor = CopyIcon(LoadCursorW(nullptr, IDC_ARROW));
  wc.lpszClassName = main_window_class_name;
  ATOM atom = RegisterClassExW(&wc);
  if (atom == 0) {
    // Registered by an earlier create: keep using that registration.
    if (wc.hCursor) DestroyCursor(wc.hCursor);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    atom = static_cast<ATOM>(GetClassInfoExW(inst, main_window_class_name, &existing));
  }
  // A nonzero class_atom from an earlier create survives when both registration and lookup fail.
  if (atom != 0) class_atom = atom;
  if (class_atom == 0) return false;

  const DWORD style = borderless ? 0 : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  hwnd = CreateWindowExW(0, MAKEINTATOM(class_atom), title.c_str(), style, x, y, width, height, nullptr, nullptr,
                         inst, this);
  return hwnd != nullptr;
}

LRESULT CALLBACK main_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages sent before WM_CREATE, such as WM_NCCREATE, find zero in the extra bytes and take the
  // default path. From here on the stored address routes them to the record.
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* window = static_cast<main_window*>(cs->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(window));
    return window ? window->handle_message(hwnd, message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto* window = reinterpret_cast<main_window*>(GetWindowLongPtrW(hwnd, 0));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->handle_message(hwnd, message, wparam, lparam);
}

LRESULT main_window::handle_message(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  message = as_press(message);
  if (hook && enabled) {
    bool handled = false;
    // handled starts false, so a hook that leaves it alone lets the message through and its result
    // is ignored. A hook that handles WM_DESTROY also stops the quit message below.
    LRESULT result = hook->message(h, message, wparam, lparam, handled);
    if (handled) return result;
  }
  switch (message) {
    case WM_DESTROY:
      KREL_LOG(log_debug(), "WM_DESTROY: posting quit message");
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (client && enabled) {
        // Dragging a border sends many WM_SIZE messages; the resize waits for WM_EXITSIZEMOVE so
        // the client gets one call. The size event itself is passed on each time, also when
        // minimized.
        if (!in_size_move && wparam != SIZE_MINIMIZED) send_resize(*this, h);
        client->window_event(window_event_kind::size, wparam, lparam);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (client) {
        // Activation reaches the client even while enabled is false, but its answer can then no
        // longer suppress the default handling.
        int r = client->window_event(window_event_kind::activate, wparam, lparam);
        if (r != 0 && enabled) return 0;
      }
      break;
    case WM_SETCURSOR:
      if (enabled) {
        if (!client) return 0;
        // Returning 1 tells Windows that the cursor is set; otherwise DefWindowProcW would put
        // back the class arrow.
        if (client->window_event(window_event_kind::set_cursor, wparam, lparam) != 0) return 1;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (keys && enabled) keys->key(static_cast<int>(wparam), lparam, message == WM_KEYDOWN);
      break;
    case WM_MOUSEMOVE:
      if (mouse && enabled) mouse->move(LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (mouse && enabled) {
        const int button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)   ? 1
                           : (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) ? 2
                                                                                    : 3;
        mouse->button(button, message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN);
      }
      break;
    case WM_ENTERSIZEMOVE:
      GetWindowRect(h, &size_move_rect);
      in_size_move = true;
      break;
    case WM_EXITSIZEMOVE:
      in_size_move = false;
      // A plain move also ends here, but send_resize finds the dimensions unchanged and does not
      // call the client.
      if (enabled) send_resize(*this, h);
      break;
    default: break;
  }
  return DefWindowProcW(h, message, wparam, lparam);
}

void send_resize(main_window& window, HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  KREL_LOG(log_game(), "before-resize exstyle: " << hex_value{static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE))});
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // This rectangle is all zeros until the first WM_ENTERSIZEMOVE, so before then a window of
  // nonzero size counts as changed.
  const RECT& old = window.size_move_rect;
  if (width != old.right - old.left || height != old.bottom - old.top) {
    KREL_LOG(log_debug(), "send_resize: dimensions (" << width << ", " << height << ")");
    if (window.client) window.client->resize(width, height);
  }
  KREL_LOG(log_game(), "after-resize exstyle: " << hex_value{static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE))});
}

void set_style(main_window& window, DWORD style) {
  SetWindowLongW(window.hwnd, GWL_STYLE, static_cast<LONG>(style));
  KREL_LOG(log_debug(), "set_style: " << hex_value{style});
}

void set_exstyle(main_window& window) {
  SetWindowLongW(window.hwnd, GWL_EXSTYLE, 0);
  KREL_LOG(log_debug(), "set_exstyle: " << hex_value{0});
}

void main_window::set_client_size(int width, int height) {
  HMENU menu = GetMenu(hwnd);
  RECT old{};
  GetWindowRect(hwnd, &old);
  RECT r{0, 0, width, height};
  // AdjustWindowRect grows the client rectangle outwards, so left and top turn negative. With
  // 8-pixel borders and a 31-pixel top, 800 by 600 becomes (-8, -31, 808, 608), an outer size of
  // 816 by 639. The window keeps its top left corner, and nothing moves if the call fails.
  if (AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), menu != nullptr))
    MoveWindow(hwnd, old.left, old.top, r.right - r.left, r.bottom - r.top, TRUE);
}

int main_window::run_message_loop(window_client* c) {
  client = c;
  MSG msg{};
  while (msg.message != WM_QUIT) {
    // Frames are drawn only when the queue is empty, so pending input is handled before the next
    // frame. A null client leaves a pure message pump.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated accelerator has already been sent to the window as a command, so dispatching
      // the key as well would act on it twice.
      if (accelerators && TranslateAcceleratorW(hwnd, accelerators, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else if (client && !client->idle()) {
      client->frame();
    }
  }
  // Messages that arrive after the pump must not reach a client or hook its owner may have
  // destroyed. The mouse and key listeners stay set.
  client = nullptr;
  hook = nullptr;
  return 0;
}

}  // namespace krel
