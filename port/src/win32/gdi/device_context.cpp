// The screen's device context exists only to answer GetDeviceCaps.
#include "port/win32.h"

namespace {
int screen_dc_tag;
}

HDC GetDC(HWND) { return reinterpret_cast<HDC>(&screen_dc_tag); }

int ReleaseDC(HWND, HDC dc) { return dc != nullptr ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (dc == nullptr) return 0;
  if (index == LOGPIXELSX || index == LOGPIXELSY) return 96;
  return 0;
}
