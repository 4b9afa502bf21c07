// Finding windows by title and bringing them to the front, within this
// process and, through the named-mutex channels, in other processes.
#include <sstream>

#include "port/text.h"
#include "port/win32/errors.h"
#include "win32/kernel/instance_channel.h"
#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

// Counts raises of this process's windows, whether asked for locally or through the channel.
unsigned raises_served = 0;

// Requests are split at spaces, so titles travel as hex to stay one word: "A b" becomes 412062.
// The unsigned loop variable keeps the table index from going negative for bytes above 0x7F.
std::string hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Accepts only what hex produces: an even length and lowercase digits. On failure out may hold the
// part decoded so far.
bool unhex(const std::string& s, std::string& out) {
  if (s.size() % 2) return false;
  out.clear();
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); i += 2) {
    int a = val(s[i]), b = val(s[i + 1]);
    if (a < 0 || b < 0) return false;
    out.push_back(static_cast<char>(a * 16 + b));
  }
  return true;
}

// A null class name matches any window. A string is resolved to its class record first, so it
// follows the registry's case rules.
bool class_matches(const window_object* w, LPCWSTR class_name) {
  if (!class_name) return true;
  if (IS_INTRESOURCE(class_name))
    return w->cls && w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(class_name));
  return w->cls && find_class(class_name) == w->cls;
}

// Returns the first match in list order. The title must match exactly, including case; null
// accepts any title.
window_object* find_local(LPCWSTR class_name, LPCWSTR title) {
  for (auto* w : local_windows()) {
    if (!class_matches(w, class_name)) continue;
    if (title && w->title != title) continue;
    return w;
  }
  return nullptr;
}

void raise(window_object* w) {
  if (!w->sdl) return;
  // A minimized window is restored first, so that there is something to bring forward.
  if (w->minimized) SDL_RestoreWindow(w->sdl);
  SDL_RaiseWindow(w->sdl);
  ++raises_served;
}

// "find <class hex or -> <title hex or ->" -> "window <serial>" | "none";
// "raise <serial>" -> "ok" | "none".
std::string answer(const std::string& request) {
  std::istringstream in(request);
  // A word absent from the request stays empty, as b does for "raise 7".
  std::string verb, a, b;
  in >> verb >> a >> b;
  if (verb == "find") {
    std::string cls, title;
    std::wstring wcls, wtitle;
    if (a != "-" && unhex(a, cls)) wcls = utf8_to_utf16(cls);
    if (b != "-" && unhex(b, title)) wtitle = utf8_to_utf16(title);
    // A dash turns into a null pointer, which find_local treats as matching anything.
    auto* w = find_local(a == "-" ? nullptr : wcls.c_str(), b == "-" ? nullptr : wtitle.c_str());
    return w ? "window " + std::to_string(w->serial) : "none";
  }
  if (verb == "raise") {
    for (auto* w : local_windows()) {
      if (std::to_string(w->serial) == a) {
        raise(w);
        return "ok";
      }
    }
  }
  // Reached for an unknown verb and for a serial that no local window has.
  return "none";
}

}  // namespace

void install_channel_handler() { set_channel_handler(answer); }
unsigned raise_requests_served() { return raises_served; }

}  // namespace port::win32

using port::win32::window_object;

// This process is searched first, then the others one by one until one reports a match. A channel
// with no reply or an unusable one is passed over.
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) {
  if (auto* w = port::win32::find_local(class_name, title)) return port::win32::to_hwnd(w);
  if (class_name && IS_INTRESOURCE(class_name)) return nullptr;  // atoms are per process
  const std::string request = "find " +
                              (class_name ? port::win32::hex(port::utf16_to_utf8(class_name)) : std::string("-")) +
                              " " + (title ? port::win32::hex(port::utf16_to_utf8(title)) : std::string("-"));
  for (const auto& socket : port::win32::other_channels()) {
    auto reply = port::win32::channel_request(socket, request, 1000);
    if (!reply || reply->rfind("window ", 0) != 0) continue;
    const std::string number = reply->substr(7);
    // Nineteen digits always fit in 64 bits, so stoull below cannot throw on a reply from another
    // process.
    if (number.empty() || number.size() > 19 || number.find_first_not_of("0123456789") != std::string::npos) continue;
    // The handle records the socket and the serial, which SetForegroundWindow uses to reach the
    // window again.
    return port::win32::to_hwnd(
        port::win32::remote_window(socket, static_cast<std::uintptr_t>(std::stoull(number))));
  }
  return nullptr;
}

// A remote window counts as raised only if its process answers ok; no answer gives FALSE. A local
// window gives TRUE even when it has no SDL window to raise.
BOOL SetForegroundWindow(HWND hwnd) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || w->desktop) return FALSE;
  if (w->remote) {
    auto reply = port::win32::channel_request(w->remote_socket, "raise " + std::to_string(w->remote_serial), 1000);
    return reply && *reply == "ok" ? TRUE : FALSE;
  }
  port::win32::raise(w);
  return TRUE;
}

HWND GetForegroundWindow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  // SDL's focus decides when there is one; otherwise the first local window marked active is used.
  if (SDL_Window* focus = SDL_GetKeyboardFocus()) return port::win32::hwnd_from_sdl_window_id(SDL_GetWindowID(focus));
  for (auto* w : port::win32::local_windows())
    if (w->active) return port::win32::to_hwnd(w);
  return nullptr;
}

// Active, focused and foreground window are one and the same here.
HWND GetActiveWindow() { return GetForegroundWindow(); }
HWND GetFocus() { return GetForegroundWindow(); }
