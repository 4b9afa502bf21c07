// One menu page's GUI frame on the CPU: forty image buttons, a text edit
// and a few hundred glyphs of text, with three input events a frame (so
// three runs of the page). Reports the heap allocations a frame makes,
// which must stay at zero once the queue is warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/gui/layout.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace krel;

struct page {
  font body;
  texture_region image;
  std::wstring name = L"player";
  std::wstring title = L"Options";
  std::wstring text = L"Break every brick of the level with the ball; catch the falling carriers with the bat to "
                      L"start their bonus, and keep at least one ball in play.";
  layout_scale s{1024, 768, 1280, 960};
  int clicks = 0;

  page() {
    for (wchar_t c = 32; c < 127; ++c) {
      glyph g;
      g.width = 12;
      g.height = 20;
      g.advance = 13;
      body.glyphs[static_cast<std::uint16_t>(c)] = g;
    }
    body.height = 24;
  }
  void run(gui_context& gui) {
    for (int i = 0; i < 40; ++i)
      clicks += gui_button(gui, 0x100 + i, scale_rect_xywh(s, 40 + (i % 8) * 120, 60 + (i / 8) * 90, 110, 80), image,
                           image, image, gui_pressed_tint);
    gui_text_edit(gui, 0x200, scale_rect_xywh(s, 300, 560, 400, 40), name, body);
    gui_text_wrapped(text.data(), text.size(), scale_rect_xywh(s, 100, 620, 800, 120), gui, s, body);
    gui_text_centered_shadow(body, gui, s, scale_point(s, {512, 30}), title, {1, 1, 1, 1});
  }
};

void gui_page_frame(benchmark::State& state) {
  gui_context gui(nullptr);
  gui.viewport_width = 1280;
  gui.viewport_height = 960;
  page p;
  const member_delegate callback = member_delegate::bind<&page::run>(&p);
  const std::vector<gui_event> events = {gui_event::move(3, 2), gui_event::button(0, true),
                                         gui_event::button(0, false)};
  time_stamp now = 0;
  for (int warm = 0; warm < 3; ++warm) {
    gui_begin_frame(gui, now);
    gui_run_frame(gui, events, callback);
  }
  const long before = allocations.load();
  std::size_t quads = 0;
  for (auto _ : state) {
    now += one_second / 60;
    gui_begin_frame(gui, now);
    gui_run_frame(gui, events, callback);
    quads += gui.quad_queue.size();
    benchmark::DoNotOptimize(gui.quad_queue.data());
  }
  state.counters["allocations/frame"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["quads/frame"] =
      benchmark::Counter(static_cast<double>(quads) / static_cast<double>(state.iterations()));
}
BENCHMARK(gui_page_frame);

}  // namespace
