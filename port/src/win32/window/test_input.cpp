/*
 * Pushes made-up key and mouse events into SDL's own queue, so they take the same path through the
 * pump as real ones. Each function first finds the SDL window behind the handle and returns false
 * when there is none. A true result says nothing about delivery: window messages appear once a
 * thread that owns windows pumps.
 */
#include "port/test_input.h"

#include <SDL.h>

#include <cstring>

#include "win32/sdl_window.h"

namespace port::test_input {
namespace {

SDL_Keycode keycode_of(int vk) {
  // SDL names letter keys by their lower-case character, so 0x41 becomes 0x61.
  if (vk >= 'A' && vk <= 'Z') return static_cast<SDL_Keycode>(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<SDL_Keycode>(vk);
  switch (vk) {
    case 0x1B: return SDLK_ESCAPE;
    case 0x0D: return SDLK_RETURN;
    case 0x20: return SDLK_SPACE;
    case 0x09: return SDLK_TAB;
    case 0x08: return SDLK_BACKSPACE;
    default: return SDLK_UNKNOWN;
  }
}

Uint32 window_id(HWND window) {
  SDL_Window* w = port::win32::sdl_window(window);
  return w ? SDL_GetWindowID(w) : 0;
}

}  // namespace

bool type_key(HWND window, int virtual_key, const char* utf8_text) {
  const Uint32 id = window_id(window);
  const SDL_Keycode sym = keycode_of(virtual_key);
  // The text must leave room in SDL's fixed buffer for the terminating zero that strcpy writes.
  if (id == 0 || sym == SDLK_UNKNOWN || std::strlen(utf8_text) >= sizeof(SDL_TextInputEvent::text)) return false;
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.windowID = id;
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  down.key.keysym.sym = sym;
  SDL_PushEvent(&down);
  // Pushed between press and release, because translate_text attaches text to a press only until a
  // key release closes it.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = id;
  std::strcpy(text.text.text, utf8_text);
  SDL_PushEvent(&text);
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  return true;
}

bool move_pointer(HWND window, int x, int y, int dx, int dy) {
  const Uint32 id = window_id(window);
  if (id == 0) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
  return true;
}

bool left_button(HWND window, bool down, int x, int y) {
  const Uint32 id = window_id(window);
  if (id == 0) return false;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  return true;
}

bool warp_pointer(HWND window, int x, int y) {
  SDL_Window* w = port::win32::sdl_window(window);
  if (!w) return false;
  // Moves the pointer itself, where move_pointer only pushes an event.
  SDL_WarpMouseInWindow(w, x, y);
  return true;
}

}  // namespace port::test_input
