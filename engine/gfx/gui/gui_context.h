#pragma once
// The state of the immediate-mode GUI. There are no widget objects: every
// frame a screen's callback calls the widget functions with an id and a
// rectangle, and each call both reacts to the input and draws. What has to
// survive between calls lives here.
//
// Drawing is deferred: quads and render items are recorded while the GUI
// runs (in a screen's update) and replayed through the quad batch when the
// screen renders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/resources/resource_handle.h"
#include "engine/gfx/atlas/texture_region.h"
#include "engine/gfx/gui/gui_event.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/quads/rects.h"
#include "engine/platform/sound/sound.h"
#include "port/d3d9.h"

namespace krel {

class dx9_device;
class quad_batch;

// Something the GUI draws that is not a quad: replayed in order between the
// quads, after the batch has drawn everything before it. Lives in the frame
// arena; only its destructor runs, its storage is never freed.
class gui_render_item {
 public:
  virtual ~gui_render_item() = default;
  virtual void draw(dx9_device& device) = 0;
};

struct gui_quad {
  resource_handle<IDirect3DTexture9> texture;
  tex_rect uv;
  pixel_rect rect;
  D3DCOLOR colour = 0;
  gui_render_item* item = nullptr;  // when set, nothing else is used
};

// Render items of one frame, placed one after the other in a fixed block.
class gui_frame_arena {
 public:
  static constexpr std::size_t size = 13824;

  gui_frame_arena();
  // Room for `bytes` more, aligned for any item; null when the block is full.
  void* allocate(std::size_t bytes);
  void reset() { fill_ = 0; }
  std::size_t fill() const { return fill_; }

 private:
  std::unique_ptr<std::byte[]> block_;
  std::size_t fill_ = 0;
};

struct gui_char {
  std::uint16_t code = 0;
  int is_key = 0;
};

struct gui_context {
  static constexpr std::size_t queue_capacity = 2048;
  static constexpr int char_capacity = 16;

  explicit gui_context(quad_batch* batch);
  ~gui_context();
  gui_context(const gui_context&) = delete;
  gui_context& operator=(const gui_context&) = delete;

  int focus_id = 0;
  int caret_pos = 0;
  std::vector<gui_quad> quad_queue;
  bool press_pending = false;
  // The current press began where no widget was hot: until the release no
  // widget becomes hot or active.
  bool press_outside = false;
  resource_handle<sound> hover_sound;
  resource_handle<sound> click_sound;
  texture_region caret_image;  // no caret while it has no texture
  float caret_width_factor = 0.1f;
  bool drawing = true;
  bool caret_visible = true;
  bool caret_restart = true;
  bool queued = true;
  bool disabled = false;
  time_stamp now = 0;
  time_stamp caret_start = 0;
  quad_batch* batch;
  int hot_id = 0;
  int active_id = 0;
  int mouse_x = 0, mouse_y = 0;
  std::uint32_t buttons_prev = 0;
  std::uint32_t buttons = 0;
  gui_char char_queue[char_capacity];
  int char_count = 0;

  // The viewport the mouse is clamped to and text is scaled to; the batch's
  // device sets it at the start of every frame.
  int viewport_width = 1024;
  int viewport_height = 768;

  gui_frame_arena arena;
  // Render items dropped this frame because the arena was full; logged once.
  bool arena_overflow_logged = false;
};

void gui_begin_frame(gui_context& gui, time_stamp now);
void gui_feed_input(gui_context& gui, const gui_event& event);
// Runs the callback once after every event but the last with drawing off,
// and once after the last event (or once without any) with drawing on.
// Returns the number of events.
int gui_run_frame(gui_context& gui, const std::vector<gui_event>& events, const member_delegate& callback);

// Replays the queue through the batch: quads in order, each render item
// after a flush of what came before it. own_batch: begin and end the batch
// here; otherwise the caller has begun it and ends it.
void gui_end_frame(gui_context& gui, bool own_batch);

// Callers emit only in the drawing run; a full queue drops the quad.
void gui_emit_quad(gui_context& gui, const resource_handle<IDirect3DTexture9>& texture, const tex_rect& uv,
                   const pixel_rect& rect, D3DCOLOR colour);
void gui_emit_quad_if_drawing(gui_context& gui, const resource_handle<IDirect3DTexture9>& texture, const tex_rect& uv,
                              const pixel_rect& rect, D3DCOLOR colour);

// Constructs a render item of type T in the frame arena and records it,
// only in the drawing run. What does not fit into the arena or the queue is
// dropped, with one log line per frame.
template <class T, class... Args>
T* gui_queue_item(gui_context& gui, Args&&... args);

// Records an already constructed item; false (and the item destroyed) when
// the queue is full.
bool gui_record_item(gui_context& gui, gui_render_item* item);
void gui_log_arena_overflow(gui_context& gui);

template <class T, class... Args>
T* gui_queue_item(gui_context& gui, Args&&... args) {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  if (!gui.drawing) return nullptr;
  void* place = gui.quad_queue.size() < gui_context::queue_capacity ? gui.arena.allocate(sizeof(T)) : nullptr;
  if (place == nullptr) {
    gui_log_arena_overflow(gui);
    return nullptr;
  }
  T* item = new (place) T(std::forward<Args>(args)...);
  gui_record_item(gui, item);
  return item;
}

}  // namespace krel
