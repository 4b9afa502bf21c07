#include "game/startup/startup_client.h"

namespace krel {

void startup_client::frame() {
  // Nothing is drawn, so there is no device to pace the loop: give the
  // time back instead of spinning.
  Sleep(10);
}

int startup_client::window_event(int kind, WPARAM wparam, LPARAM) {
  switch (kind) {
    case 0:  // WM_SETCURSOR
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      return 1;
    case 1:  // WM_ACTIVATE
      active_ = LOWORD(wparam) != WA_INACTIVE;
      return 0;
    default: return 0;
  }
}

bool startup_client::idle() {
  if (!active_) Sleep(20);
  return false;
}

}  // namespace krel
