/*
 * Carries the GUI through a frame: input events change the mouse, the buttons and the typed
 * character, the screen's callback runs on that state, and what it draws waits in a queue until it
 * is replayed through the batch. The calls go gui_begin_frame, gui_run_frame, then gui_end_frame.
 * Queued items live in arena memory, so the queue is emptied, and its items destroyed, before the
 * arena is reset.
 */
#include "engine/gfx/gui/gui_context.h"

#include <algorithm>

#include "engine/core/log/log.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/quads/quad_batch.h"

namespace krel {
namespace {

constexpr std::size_t item_alignment = alignof(std::max_align_t);

}  // namespace

// new[] aligns for any fundamental type, which is all an item needs.
gui_frame_arena::gui_frame_arena() : block_(new std::byte[size]) {}

void* gui_frame_arena::allocate(std::size_t bytes) {
  // Rounds up so that the next item starts aligned too: with an alignment of 8, 20 bytes take (20
  // + 7) / 8 * 8 = 24.
  const std::size_t rounded = (bytes + item_alignment - 1) / item_alignment * item_alignment;
  if (rounded > size - fill_) return nullptr;
  void* p = block_.get() + fill_;
  fill_ += rounded;
  return p;
}

gui_context::gui_context(quad_batch* b) : batch(b) { quad_queue.reserve(queue_capacity); }

gui_context::~gui_context() {
  // Items are built in place in the arena, which frees only bytes, so their destructors are called
  // by hand.
  for (gui_quad& q : quad_queue)
    if (q.item) q.item->~gui_render_item();
}

void gui_begin_frame(gui_context& gui, time_stamp now) {
  for (gui_quad& q : gui.quad_queue)
    if (q.item) q.item->~gui_render_item();
  gui.quad_queue.clear();
  gui.arena.reset();
  gui.arena_overflow_logged = false;
  if (gui.batch != nullptr && gui.batch->device() != nullptr) {
    const D3DVIEWPORT9& vp = gui.batch->device()->viewport();
    gui.viewport_width = static_cast<int>(vp.Width);
    gui.viewport_height = static_cast<int>(vp.Height);
  }
  gui.drawing = true;
  // gui_run_frame does not reach gui_feed_input without events, so a character left here would be
  // typed again.
  gui.char_count = 0;
  gui.now = now;
  const double e = elapsed_seconds(gui.caret_start, now);
  // The caret blinks in periods of half a second and shows in the first half of each: 0.2 s after
  // caret_start it is visible, at 0.3 s hidden, past 0.5 s a new period starts. A restart shows it
  // at once.
  if (e > 0.5 || gui.caret_restart) {
    gui.caret_start = now;
    gui.caret_restart = false;
    gui.caret_visible = true;
  } else {
    gui.caret_visible = e <= 0.25;
  }
}

void gui_feed_input(gui_context& gui, const gui_event& event) {
  gui.char_count = 0;
  // The state before this event, which gui_run_frame compares with the new one to find a release.
  gui.buttons_prev = gui.buttons;
  switch (event.kind) {
    case gui_event::key_kind:
      if (gui.char_count < gui_context::char_capacity && event.b != 0)
        gui.char_queue[gui.char_count++] = {static_cast<std::uint16_t>(event.a), event.c};
      break;
    case gui_event::move_kind:
      gui.mouse_x = std::clamp(gui.mouse_x + event.a, 0, gui.viewport_width);
      gui.mouse_y = std::clamp(gui.mouse_y + event.b, 0, gui.viewport_height);
      break;
    case gui_event::button_kind: {
      const std::uint32_t bit = 1u << (static_cast<unsigned>(event.a) % 32u);
      if (event.b != 0) {
        gui.press_pending = true;
        gui.buttons |= bit;
      } else {
        gui.press_outside = false;
        gui.buttons &= ~bit;
      }
      break;
    }
    default: break;
  }
}

int gui_run_frame(gui_context& gui, const std::vector<gui_event>& events, const member_delegate& callback) {
  if (events.empty()) gui.buttons_prev = gui.buttons;
  for (std::size_t i = 0; i < events.size(); ++i) {
    gui.press_pending = false;
    gui.drawing = false;
    gui_feed_input(gui, events[i]);
    if (i + 1 == events.size()) {
      gui.drawing = true;
      break;
    }
    callback.invoke(gui);
    // A widget under the mouse clears press_pending in its hit test; if it is still set after the
    // run, the press hit none.
    if (gui.press_pending) gui.press_outside = true;
  }
  callback.invoke(gui);
  if (gui.press_pending) gui.press_outside = true;
  // Looks at the last event only. A release there frees hot and active even when their widget was
  // not called in this run.
  if ((gui.buttons_prev & 1u) && !(gui.buttons & 1u)) {
    gui.hot_id = 0;
    gui.active_id = 0;
  }
  return static_cast<int>(events.size());
}

void gui_end_frame(gui_context& gui, bool own_batch) {
  quad_batch& batch = *gui.batch;
  if (own_batch) batch.begin();
  for (const gui_quad& q : gui.quad_queue) {
    if (q.item != nullptr) {
      // Earlier quads waiting in the batch have to be drawn first, or they would cover the item.
      batch.flush();
      q.item->draw(*batch.device());
    } else {
      batch.add_rect(q.rect, q.texture, q.uv, q.colour);
    }
  }
  if (own_batch) batch.end();
}

void gui_emit_quad(gui_context& gui, const resource_handle<IDirect3DTexture9>& texture, const tex_rect& uv,
                   const pixel_rect& rect, D3DCOLOR colour) {
  if (gui.quad_queue.size() >= gui_context::queue_capacity) return;
  gui.quad_queue.push_back({texture, uv, rect, colour, nullptr});
}

void gui_emit_quad_if_drawing(gui_context& gui, const resource_handle<IDirect3DTexture9>& texture, const tex_rect& uv,
                              const pixel_rect& rect, D3DCOLOR colour) {
  if (gui.drawing) gui_emit_quad(gui, texture, uv, rect, colour);
}

bool gui_record_item(gui_context& gui, gui_render_item* item) {
  if (gui.quad_queue.size() >= gui_context::queue_capacity) {
    item->~gui_render_item();
    return false;
  }
  gui_quad q;
  q.item = item;
  gui.quad_queue.push_back(q);
  return true;
}

void gui_log_arena_overflow(gui_context& gui) {
  if (gui.arena_overflow_logged) return;
  gui.arena_overflow_logged = true;
  KREL_LOG(log_warning(), "GUI: render items beyond " << gui_frame_arena::size << " bytes dropped this frame");
}

}  // namespace krel
