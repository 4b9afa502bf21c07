#pragma once
// The arena's layer of the HUD: the active effects' indicators down the
// right edge, the names of caught bonuses floating up from where they were
// caught, and the score-blob counter. Laid out for 1024 x 768 and scaled to
// the back buffer.
#include <string>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel {
class font;
struct gui_context;
}  // namespace krel

namespace krel::play {

struct bonus_carrier_visual;
struct pickup_text;

// What the effects' indicators are drawn with; index is the next free slot.
struct hud_frame {
  layout_scale scale;
  int index = 0;
  const font* text_font = nullptr;
  camera_matrices camera;
  effect_handle zwrite;  // the GUI effect, with its "t_write_z" technique
  float time = 0.0f;     // seconds since the level start, for the models
};

// Screen positions of indicator slot n.
struct indicator_place {
  pixel_rect depth_rect;
  gui_point model;
  gui_point text_centre;
};
indicator_place effect_indicator_place(const layout_scale& s, int index);

// One indicator in the next slot.
void draw_effect_indicator(gui_context& gui, hud_frame& frame, const bonus_carrier_visual& look, float time,
                           const std::wstring& text);

// The formats come from the language file: only a single %d (or %i) or %f
// conversion, with flags, width and precision, is let through; any other
// format is shown as it stands.
std::wstring format_hud_int(const std::wstring& format, int value, std::size_t limit);
std::wstring format_hud_float(const std::wstring& format, double value, std::size_t limit);

// Where and how a caught bonus's name is drawn this frame.
struct pickup_text_place {
  bool visible = false;
  float layout_x = 0.0f, layout_y = 0.0f;  // the centre in the 1024 x 768 layout
  gui_colour colour;
};
pickup_text_place place_pickup_text(const pickup_text& p, time_stamp now, const D3DXMATRIX& view_projection);

}  // namespace krel::play
