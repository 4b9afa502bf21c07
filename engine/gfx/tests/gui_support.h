#pragma once
// What the GUI tests share: a context without a window, a counting sound
// behind a cache-style handle, and a callback that records every run.
#include <functional>
#include <vector>

#include "engine/core/resources/resource_handle.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/platform/sound/sound.h"

class counting_sound final : public krel::sound {
 public:
  int plays = 0, stops = 0;
  void play() override { ++plays; }
  void stop() override { ++stops; }
  void pause(bool) override {}
  bool is_idle() override { return true; }
  void restart() override {}
  void set_looping(bool) override {}
  int get_volume() override { return 0; }
  void set_volume(int) override {}
  void set_pan(int) override {}
  void set_frequency(int) override {}
  bool is_playing() override { return false; }
  int get_status() override { return 0; }
};

// A sound as a cache hands it out.
struct sound_slot {
  counting_sound sound;
  krel::resource_entry<krel::sound> entry{krel::resource_key{0, L"sound/test"}, &sound};
  krel::resource_handle<krel::sound> handle() { return krel::resource_handle<krel::sound>(&entry); }
};

// Calls `body` in every run of gui_run_frame and remembers whether the run
// was the drawing one.
struct gui_callback {
  std::function<void(krel::gui_context&)> body;
  std::vector<bool> runs;
  void run(krel::gui_context& gui) {
    runs.push_back(gui.drawing);
    if (body) body(gui);
  }
  krel::member_delegate bind() { return krel::member_delegate::bind<&gui_callback::run>(this); }
};
