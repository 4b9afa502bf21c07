// The HUD indicators of the effects that show one: the kind's model and its
// "hud_format" text with what is left of the effect.
#include "game/play/arena/arena.h"
#include "game/play/bonus/bat_power_effects.h"
#include "game/play/bonus/other_effects.h"
#include "game/play/bonus/timed_effects.h"
#include "game/play/draw/arena_hud.h"

namespace krel::play {
namespace {

// Shared by the indicators that show time. It takes a plain pointer because the look is only
// borrowed for the call, and a null look draws nothing.
void seconds_left(gui_context& gui, hud_frame& frame, const bonus_carrier_visual* look, float left) {
  if (look == nullptr) return;
  draw_effect_indicator(gui, frame, *look, frame.time, format_hud_float(look->hud_format, left, 80));
}

}  // namespace

// The count is read from the arena and not from the effect, so the number follows any change made
// to the arena's count.
void guard_band::draw_hud(gui_context& gui, hud_frame& frame) {
  if (look_ == nullptr) return;
  draw_effect_indicator(gui, frame, *look_, frame.time, format_hud_int(look_->hud_format, arena_.guard_band_count, 16));
}

// These four differ only in whose look and remaining time they pass on.
void crazy_balls::draw_hud(gui_context& gui, hud_frame& frame) { seconds_left(gui, frame, look_.get(), remaining()); }
void bat_freeze::draw_hud(gui_context& gui, hud_frame& frame) { seconds_left(gui, frame, look_.get(), remaining()); }
void magnet::draw_hud(gui_context& gui, hud_frame& frame) { seconds_left(gui, frame, look_.get(), remaining()); }
void score_magnet::draw_hud(gui_context& gui, hud_frame& frame) { seconds_left(gui, frame, look_.get(), remaining()); }

// Shows the ammunition left as a whole number, where the effects above show time.
void weapon::draw_hud(gui_context& gui, hud_frame& frame) {
  if (look_ == nullptr) return;
  draw_effect_indicator(gui, frame, *look_, frame.time, format_hud_int(look_->hud_format, ammo, 80));
}

}  // namespace krel::play
