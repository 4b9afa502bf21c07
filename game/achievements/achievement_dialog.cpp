/*
 * Presents a newly earned trophy, flies it to its place and shows the shelf of earned ones. Times
 * are seconds since the stamp given to reset. present starts a trophy or, if one is already
 * current, a slide towards it; update turns the elapsed time into the alphas and flags that draw
 * uses. draw also feeds back: the trophy under the pointer selects a name, whose fade the next
 * update advances through fade_item.
 */
#include "game/achievements/achievement_dialog.h"

#include <algorithm>
#include <string>

#include "engine/core/string_table.h"
#include "engine/gfx/gui/gui_hit.h"
#include "engine/gfx/gui/gui_mesh_item.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/gui/hit_area.h"
#include "game/gui/ingame_gui.h"
#include "game/play/common/sound_slots.h"

namespace krel {

namespace {

constexpr int cue_slot = 10;
// Each trophy adds its id to this base, so other hit ids have to stay clear of the range that
// follows.
constexpr int trophy_hit_id = 0x7a00;
// Seconds into a presentation. The last two match the flight in update, which starts at 5.2 and
// lasts 0.7.
constexpr float cue_times[3] = {0.3f, 5.2f, 5.9f};
constexpr float presentation_length = 6.2f;
constexpr float slide_length = 0.8f;

// A second is 4294967296 units, so a difference of 2147483648 gives 0.5.
float seconds_between(time_stamp from, time_stamp to) { return static_cast<float>(static_cast<double>(to - from) / 4294967296.0); }

gui_colour rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

double animation_seconds() { return time_to_seconds(hires_now()); }

}  // namespace

// Progress of a fade: 0 before it starts, 1 after it ends. b has to be positive. For the flight at
// t = 5.55, 0.35 / 0.7 gives 0.5.
float clamp_ratio(float a, float b) { return std::clamp(a / b, 0.0f, 1.0f); }

achievement_dialog::achievement_dialog(const achievement_cues& cues, ingame_gui* gui, play::sound_slots* slots)
    : cues_(cues), gui_(gui), slots_(slots) {}

void achievement_dialog::reset(time_stamp now) {
  base_ = now;
  clock_ = 0.0f;
  presentation_start_ = item_fade_start_ = 0.0f;
  // -1 stands for no trophy in all four.
  current = queued = selected = next = -1;
  item_state = 0;
  item_alpha = 1.0f;
  // finished has to be true here, or show_next would not present anything unless forced.
  finished = open = true;
  sliding = false;
  dialog_alpha = title_alpha = trophy_alpha = flight = shelf_alpha = 0.0f;
}

void achievement_dialog::present(time_stamp now, int id) {
  cue_played = {};
  const float t = seconds_between(base_, now);
  if (current == -1) {
    finished = false;
    current = id;
    presentation_start_ = t;
  } else {
    // presentation_start_ is left alone; update moves it once the shelf has faded out.
    sliding = true;
    queued = id;
    slide_start_ = t;
  }
}

void achievement_dialog::update(time_stamp now) {
  clock_ = seconds_between(base_, now);
  if (current == -1) {
    finished = true;
    open = false;
    shelf_alpha = 1.0f;
    fade_item();
    return;
  }
  if (sliding) {
    const float s = clock_ - slide_start_;
    shelf_alpha = 1.0f - clamp_ratio(s, slide_length);
    if (s > slide_length) {
      current = queued;
      queued = -1;
      sliding = false;
      // Restarting the clock here makes t below 0 for the new trophy in this same update.
      presentation_start_ = clock_;
    }
  }
  const float t = clock_ - presentation_start_;
  // During a slide t still belongs to the previous trophy, so cues already past their times would
  // sound at once.
  if (!sliding) {
    const sound_handle* sounds[3] = {&cues_.earned, &cues_.fly, &cues_.placed};
    for (int i = 0; i < 3; ++i) {
      // Compared with >= and a flag because a frame can step over the exact time; a jump from 5.0
      // to 6.0 plays two cues.
      if (t >= cue_times[i] && !cue_played[i]) {
        cue_played[i] = true;
        if (slots_) slots_->queue(cue_slot, *sounds[i]);
      }
    }
  }
  // Fades in from 0.3 to 1.3 and out from 5.0 to 5.4, so it is 0.5 at t = 5.2.
  dialog_alpha = t < 5.0f ? clamp_ratio(t - 0.3f, 1.0f) : 1.0f - clamp_ratio(t - 5.0f, 0.4f);
  finished = t >= presentation_length;
  open = t < 5.0f;
  title_alpha = clamp_ratio(t - 1.0f, 0.5f);
  trophy_alpha = clamp_ratio(t - 1.0f, 0.4f);
  flight = clamp_ratio(t - 5.2f, 0.7f);
  if (!sliding) shelf_alpha = clamp_ratio(t - presentation_length, 0.5f);
  fade_item();
}

// item_state is 0 for no name, 1 fading in over 0.5 s, 2 shown, 3 fading out over 0.2 s. At the
// end of 3 the name in next takes over, or none if it is -1.
void achievement_dialog::fade_item() {
  const float u = clock_ - item_fade_start_;
  switch (item_state) {
    case 1:
      item_alpha = std::clamp(2.0f * u, 0.0f, 1.0f);
      if (u >= 0.5f) item_state = 2;
      break;
    case 2:
      item_alpha = 1.0f;
      break;
    case 3:
      item_alpha = std::clamp((0.2f - u) * 5.0f, 0.0f, 1.0f);
      if (u >= 0.2f) {
        selected = next;
        if (next == -1) {
          item_state = 0;
        } else {
          next = -1;
          item_fade_start_ = clock_;
          item_state = 1;
        }
      }
      break;
    default:
      break;
  }
}

// With no name showing, the new one fades in at once; otherwise the old one fades out first and
// next waits. Passing -1 removes the name.
void achievement_dialog::select_item(int id) {
  item_fade_start_ = clock_;
  next = id;
  if (selected == -1) {
    selected = id;
    item_state = 1;
  } else {
    item_state = 3;
  }
}

void achievement_dialog::draw(ingame_gui& g, int mask) {
  gui_context& gui = g.gui;
  const layout_scale s{1024, 768, gui.viewport_width, gui.viewport_height};
  // The background clears as the shelf appears: a shelf_alpha of 0.5 gives 0.25. With nothing
  // earned it stays at 0.5 behind the message.
  const float dim = mask == 0 ? 0.5f : 0.5f * (1.0f - shelf_alpha);
  if (gui.drawing) {
    // Darkening: the white image tinted black at the dimming's strength.
    const D3DCOLOR black = static_cast<D3DCOLOR>(static_cast<unsigned>(255.0f * dim) << 24);
    gui_image(g.white_image, black, gui, scale_rect_xywh(s, 0, 0, 1024, 768));
  }
  const font* body = g.centurygothic.get();
  const font* title = g.geekabyte2.get();
  if (mask == 0 && body)
    gui_text_centered_scaled(rgb(255, 248, 208), gui, s, scale_point(s, {517, 329}), string_table_get(L"adlg_msg_no_ach"), *body, 1.0f);
  const float t = static_cast<float>(animation_seconds());
  if (current >= 0 && current < static_cast<int>(g.achievements.size()) && !finished) {
    const achievement_def& a = g.achievements[static_cast<std::size_t>(current)];
    if (title)
      gui_text_centered_scaled(rgb(240, 232, 160, dialog_alpha), gui, s, scale_point(s, {517, 72}), string_table_get(L"adlg_msg1"),
                               *title, 1.8f);
    if (g.ingame)
      gui_text_centered_scaled(rgb(255, 248, 208, open ? 1.0f : dialog_alpha), gui, s, scale_point(s, {517, 140}),
                               string_table_get(L"adlg_msg2"), *g.ingame, 0.75f);
    if (title)
      gui_text_centered_scaled(rgb(240, 232, 160, title_alpha), gui, s, scale_point(s, {512, 320}), a.name, *title, 1.0f);
    // Moves from the centre point to the shelf place: for a.x = 214 and a flight of 0.5, x is 364.
    // The extra 1.8 of scale shrinks to 0 along the way.
    const float x = 514.0f + (static_cast<float>(a.x) - 514.0f) * flight;
    const float y = 480.0f + (static_cast<float>(a.y) - 480.0f) * flight;
    gui_queue_mesh_item(scale_point(s, {static_cast<int>(x), static_cast<int>(y)}), gui,
                        g.camera_matrices_for_models, a.scale + 1.8f * (1.0f - flight), a.model_material, a.texture,
                        a.model, t, true, trophy_alpha);
  }
  int hovered = -1;
  for (int id = 0; id < static_cast<int>(g.achievements.size()); ++id) {
    const achievement_def& a = g.achievements[static_cast<std::size_t>(id)];
    if (!(mask & (1 << id)) || !finished || id == queued) continue;
    // The trophy that has just landed stays opaque while the others fade in around it.
    const float alpha = id == current && !sliding ? 1.0f : shelf_alpha;
    gui_queue_mesh_item(scale_point(s, {a.x, a.y}), gui, g.camera_matrices_for_models, a.scale, a.model_material,
                        a.texture, a.model, t, true, alpha);
    const circle_hit_area area(scale_circle(s, {a.x, a.y - 40, 80}));
    if (gui_hit_shape(gui, trophy_hit_id + id, area).state != gui_normal) hovered = id;
    if (id == selected && item_state != 0 && body)
      gui_text_centered_scaled(rgb(255, 240, 192, item_alpha), gui, s, scale_point(s, {570, 684}), a.name, *body, 1.0f);
  }
  // Excluding next matters while the old name fades out; otherwise each frame would restart that
  // fade and the new name would never appear.
  if (hovered != -1 && hovered != selected && hovered != next) {
    // A name goes only when at least a second has passed since its fade began, and state 3 is
    // excluded so that a running fade-out is not restarted.
    select_item(hovered);
  } else if (hovered == -1 && (item_state == 1 || item_state == 2) && clock_ - item_fade_start_ >= 1.0f) {
    select_item(-1);
  }
}

}  // namespace krel
