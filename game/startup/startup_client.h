#pragma once
// The pump's client while the game has nothing to draw yet: it keeps the
// window alive and sleeps while the window is inactive, as the
// application's idle does.
#include "engine/platform/main_window.h"

namespace krel {

class startup_client : public window_client {
 public:
  void frame() override;
  void resize(int width, int height) override {}
  int window_event(int kind, WPARAM wparam, LPARAM lparam) override;
  bool idle() override;

  bool active() const { return active_; }

 private:
  bool active_ = true;
};

}  // namespace krel
