/*
 * Hit-tests clickable widgets and draws the ones made of images. A widget hands its id and area to
 * gui_widget_hit; the state that comes back picks the image and tint, and the clicked flag goes on
 * to the caller. Images and button sounds wait for a run with gui.drawing set, while the hit step
 * is taken in every run, so a page can be run for its input alone.
 */
#include "engine/gfx/gui/gui_widgets.h"

namespace krel {
namespace {

template <class Hit>
gui_hit widget_hit(gui_context& gui, int id, Hit&& hit) {
  // A disabled GUI gets an empty hit and leaves hot_id as it was.
  if (gui.disabled) return {};
  // Read before hit(), which may change hot_id: the sound belongs to the change, so a widget that
  // stays hot is silent in later runs.
  const bool was_hot = gui.hot_id == id;
  const gui_hit r = hit();
  if (!was_hot && gui.hot_id == id && gui.hover_sound) gui_hover_sound(gui);
  return r;
}

void play_click(gui_context& gui) {
  if (sound* s = gui.click_sound.get()) s->play();
}

const texture_region& image_of(int state, const texture_region& normal, const texture_region& hover,
                               const texture_region& pressed) {
  return state == gui_pressed ? pressed : state == gui_hover ? hover : normal;
}

}  // namespace

void gui_image(const texture_region& image, D3DCOLOR colour, gui_context& gui, const pixel_rect& rect) {
  gui_emit_quad(gui, image.texture, {image.left, image.top, image.right, image.bottom}, rect, colour);
}

gui_hit gui_widget_hit(gui_context& gui, int id, const pixel_rect& rect) {
  return widget_hit(gui, id, [&] { return gui_hit_rect(gui, id, rect); });
}

gui_hit gui_widget_hit(gui_context& gui, int id, const hit_area& area) {
  return widget_hit(gui, id, [&] { return gui_hit_shape(gui, id, area); });
}

void gui_button_click_sound(gui_context& gui, bool clicked) {
  if (clicked && gui.drawing && !gui.disabled) play_click(gui);
}

bool gui_button(gui_context& gui, int id, const pixel_rect& rect, const texture_region& normal,
                const texture_region& hover, const texture_region& pressed, D3DCOLOR pressed_colour) {
  const gui_hit h = gui_widget_hit(gui, id, rect);
  if (gui.drawing) {
    gui_button_click_sound(gui, h.clicked);
    gui_image(image_of(h.state, normal, hover, pressed), h.state == gui_pressed ? pressed_colour : gui_white, gui,
              rect);
  }
  return h.clicked;
}

bool gui_shape_button(gui_context& gui, int id, const pixel_rect& rect, const hit_area& area,
                      const texture_region& normal, const texture_region& hover, const texture_region& pressed) {
  const gui_hit h = gui_widget_hit(gui, id, area);
  if (gui.drawing) {
    gui_button_click_sound(gui, h.clicked);
    gui_image(image_of(h.state, normal, hover, pressed), h.state == gui_pressed ? gui_pressed_tint : gui_white, gui,
              rect);
  }
  return h.clicked;
}

bool gui_check_box(gui_context& gui, int id, const pixel_rect& rect, bool& value, const texture_region& check) {
  const gui_hit h = gui_widget_hit(gui, id, rect);
  if (h.clicked) {
    value = !value;
    // Not tied to gui.drawing as the buttons' sound is: it goes with the flip, in whichever run
    // reports the click.
    if (!gui.disabled) play_click(gui);
  }
  // Tests the value after the flip, so a click in this run already shows.
  if (gui.drawing && value) gui_image(check, h.state == gui_pressed ? gui_pressed_tint : gui_white, gui, rect);
  return h.clicked;
}

}  // namespace krel
