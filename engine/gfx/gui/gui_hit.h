#pragma once
// The hit logic of every clickable widget: which widget is under the mouse
// (hot), which is held pressed (active), and when a click completes. Only
// button 0 presses and clicks; a click needs press and release over the
// same widget.
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/hit_area.h"

namespace krel {

enum gui_state : int { gui_normal = 0, gui_hover = 1, gui_pressed = 2 };

struct gui_hit {
  int state = gui_normal;
  bool clicked = false;
};

gui_hit gui_hit_rect(gui_context& gui, int id, const pixel_rect& rect);
// While a press that began outside every widget is held, a shape shows its
// pressed look where a rectangle shows its hover look.
gui_hit gui_hit_shape(gui_context& gui, int id, const hit_area& area);

// Stops the hover sound and plays it again.
void gui_hover_sound(gui_context& gui);
// Stops the click sound and plays it again; nothing without one.
void gui_click_sound(gui_context& gui);

}  // namespace krel
