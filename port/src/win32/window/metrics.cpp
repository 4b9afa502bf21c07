/*
 * Answers size and count queries in two passes: fixed values that need no display come first, then
 * values measured from SDL's displays. An index outside both groups gives 0, and so does a
 * measured one without a display.
 */
#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    default: break;
  }
  SDL_Rect r{};
  if (!port::win32::desktop_bounds(r)) return 0;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return r.w;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: return r.h;
    case SM_CMONITORS: return SDL_GetNumVideoDisplays();
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      // Starts with display 0 and grows over the others: two 1920 by 1080 displays side by side
      // give 3840 by 1080.
      SDL_Rect all = r;
      for (int i = 1; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect d;
        if (SDL_GetDisplayBounds(i, &d) == 0) SDL_UnionRect(&all, &d, &all);
      }
      if (index == SM_XVIRTUALSCREEN) return all.x;
      if (index == SM_YVIRTUALSCREEN) return all.y;
      return index == SM_CXVIRTUALSCREEN ? all.w : all.h;
    }
    default: return 0;
  }
}
