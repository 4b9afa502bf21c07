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

#include "engine/gfx/fonts/font.h"

// A font made in place: 'a' advance 10, image 8 x 12, pen (1, 2); 'b'
// advance 20, image 16 x 12; 'w' advance 30; kerning a-b -3; line height
// 16; made for 1024 x 768. Other characters fall back to the built-in
// glyph (advance 8, 10 x 10).
inline std::unique_ptr<krel::font> small_font(krel::resource_handle<IDirect3DTexture9> texture = {}) {
  auto f = std::make_unique<krel::font>();
  auto add = [&](wchar_t c, int advance, int w, int h, int px, int py) {
    krel::glyph g;
    g.texture = texture;
    g.width = w;
    g.height = h;
    g.pen_x = px;
    g.pen_y = py;
    g.advance = advance;
    f->glyphs[static_cast<std::uint16_t>(c)] = g;
  };
  add(L'a', 10, 8, 12, 1, 2);
  add(L'b', 20, 16, 12, 0, 0);
  add(L'w', 30, 28, 12, 0, 0);
  add(L' ', 5, 0, 0, 0, 0);
  add(L'-', 6, 4, 2, 0, 5);
  f->kerning_pairs[static_cast<std::uint32_t>(L'a') << 16 | L'b'] = -3;
  f->height = 16;
  return f;
}
