#include "game/app/default_window_size.h"

#include "engine/core/log/log.h"
#include "port/win32.h"

namespace krel {

window_size default_window_size(int desktop_width, int desktop_height) {
  window_size size{static_cast<int>(desktop_width * 0.78125), 0};
  RECT desk{};
  if (GetWindowRect(GetDesktopWindow(), &desk)) {
    const int w = desk.right - desk.left, h = desk.bottom - desk.top;
    KREL_LOG(log_gfx(), "aspect ratio: " << (h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f));
    size.height = static_cast<int>(desktop_width * 0.5859375);
    // On a desktop wider than about 1.7:1 a 4:3 window of that width would
    // not fit: keep the shape and take 78.125 % of the height instead.
    const int max_height = static_cast<int>(desktop_height * 0.78125);
    if (size.height > max_height) {
      size.height = max_height;
      size.width = max_height * 4 / 3;
    }
  } else {
    size.height = static_cast<int>(desktop_height * 0.78125);
  }
  return size;
}

}  // namespace krel
