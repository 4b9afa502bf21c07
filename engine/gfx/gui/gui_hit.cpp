/*
 * Decides per call whether one widget is hovered, pressed or clicked, from the hot and active ids
 * and press flags shared in the context. The press makes a widget active in one call and the
 * release completes the click in a later one, so a widget needs an id of its own that stays the
 * same between runs.
 */
#include "engine/gfx/gui/gui_hit.h"

namespace krel {
namespace {

gui_hit hit(gui_context& gui, int id, bool inside, int outside_press_state) {
  gui_hit r;
  const bool held = (gui.buttons & 1u) != 0;
  if (gui.active_id == id) {
    r.state = gui_pressed;
    // An active widget stays pressed while the button is held, even with the mouse off it.
    if (held) return r;
    gui.active_id = 0;
    if (inside) {
      r.state = gui_hover;
      gui.press_pending = false;
      gui.hot_id = id;
      r.clicked = true;
    } else {
      r.state = gui_normal;
      gui.hot_id = 0;
    }
    return r;
  }
  if (!inside) {
    if (gui.hot_id == id) gui.hot_id = 0;
    return r;
  }
  if (gui.press_outside) {
    r.state = outside_press_state;
  } else {
    // Claims the press, so that gui_run_frame does not count it as one outside the widgets.
    gui.press_pending = false;
    gui.hot_id = id;
  }
  if (gui.hot_id == id) {
    r.state = gui_hover;
    // Of two overlapping widgets the one called first takes the press; the later one finds
    // active_id set.
    if (held && gui.active_id == 0) {
      gui.active_id = id;
      gui.caret_restart = true;
      gui.focus_id = id;
    }
  }
  return r;
}

}  // namespace

gui_hit gui_hit_rect(gui_context& gui, int id, const pixel_rect& rect) {
  return hit(gui, id, rect_contains(rect, gui.mouse_x, gui.mouse_y), gui_hover);
}

gui_hit gui_hit_shape(gui_context& gui, int id, const hit_area& area) {
  return hit(gui, id, area.contains(gui.mouse_x, gui.mouse_y), gui_pressed);
}

void gui_hover_sound(gui_context& gui) {
  if (sound* s = gui.hover_sound.get()) {
    s->stop();
    s->play();
  }
}

void gui_click_sound(gui_context& gui) {
  if (sound* s = gui.click_sound.get()) {
    s->stop();
    s->play();
  }
}

}  // namespace krel
