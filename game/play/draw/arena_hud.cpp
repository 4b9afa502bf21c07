/*
 * Queues the arena's HUD items into the GUI context. arena::draw_hud fills a hud_frame and hands
 * it by reference to the active effects in list order, so an effect that draws an indicator
 * through draw_effect_indicator moves the index on for the one after it. The names of caught
 * bonuses are then projected from the field into the 1024 x 768 layout and scaled to the screen,
 * and the blob counter comes last. The format functions stand apart from this path: they check a
 * format before swprintf sees it, because its text does not come from the code.
 */
#include "game/play/draw/arena_hud.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_mesh_item.h"
#include "engine/gfx/gui/gui_zwrite_item.h"
#include "game/play/arena/arena.h"
#include "game/play/bonus/carrier_config.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {

// The three anchors share one step of 120 layout units, so a new slot height must change in all of
// them. Slot 2 has its rectangle at y 60 + 240 = 300, its model at 360 and its text at 370.
indicator_place effect_indicator_place(const layout_scale& s, int index) {
  indicator_place p;
  p.depth_rect = scale_rect_xywh(s, 884, 60 + 120 * index, 115, 120);
  p.model = scale_point(s, {941, 120 + 120 * index});
  p.text_centre = scale_point(s, {944, 130 + 120 * index});
  return p;
}

void draw_effect_indicator(gui_context& gui, hud_frame& frame, const bonus_carrier_visual& look, float time,
                           const std::wstring& text) {
  const indicator_place p = effect_indicator_place(frame.scale, frame.index);
  // The slot counts as taken even when the look has no mesh or the frame has no font, so later
  // indicators keep their distance.
  ++frame.index;
  gui_queue_zwrite_rect(gui, p.depth_rect, frame.zwrite);
  if (look.skin_mesh)
    gui_queue_mesh_item(p.model, gui, frame.camera, 1.6f, look.skin_material, look.skin_texture, look.skin_mesh, time,
                        false, 1.0f);
  if (frame.text_font != nullptr) {
    // A long text ("Score magnet 10 s") centred on its slot would run off
    // the right edge: it moves left just enough to end inside the screen.
    const font_scale fs{frame.scale.layout_width, frame.scale.layout_height, frame.scale.screen_width,
                        frame.scale.screen_height};
    const int half = frame.text_font->text_width_screen(text.c_str(), fs, text.size()) / 2;
    // Eight layout units in screen pixels: 16 on a screen 2048 wide, 6 on one 800 wide, as the
    // division truncates.
    const int margin = 8 * frame.scale.screen_width / frame.scale.layout_width;
    gui_point centre = p.text_centre;
    // At 1024 wide a text of 200 pixels has half 100, so its centre moves from 944 to 1024 - 8 -
    // 100 = 916. Up to 144 pixels the text stays centred on the slot.
    centre.x = std::min(centre.x, frame.scale.screen_width - margin - half);
    gui_text_centered_shadow(*frame.text_font, gui, frame.scale, centre, text,
                             gui_colour{1.0f, 240.0f / 255.0f, 192.0f / 255.0f, 1.0f});
  }
}

namespace {

// The conversion letter of the format's only conversion, or 0 when the
// format holds none or more than one, or one we do not take.
wchar_t single_conversion(const std::wstring& f) {
  wchar_t found = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != L'%') continue;
    // A doubled percent sign prints one and takes no argument, so both characters are passed over.
    if (i + 1 < f.size() && f[i + 1] == L'%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < f.size() && std::wcschr(L"-+ #0", f[j]) != nullptr) ++j;
    while (j < f.size() && std::iswdigit(f[j])) ++j;
    if (j < f.size() && f[j] == L'.') {
      ++j;
      while (j < f.size() && std::iswdigit(f[j])) ++j;
    }
    // A percent sign with no letter after it, or a second conversion, rejects the whole format:
    // swprintf gets a single argument and would read past it.
    if (j >= f.size() || found != 0) return 0;
    // Whatever follows the flags, width and precision is taken as the letter. "%ld" thus gives l
    // and "%*d" gives *, and both callers refuse these because they compare with the letters they
    // accept.
    found = f[j];
    i = j;
  }
  return found;
}

// The format must have passed single_conversion with a letter that fits T, since swprintf cannot
// check its argument. The buffer holds limit characters and the terminator.
template <class T>
std::wstring format_one(const std::wstring& format, T value, std::size_t limit) {
  std::vector<wchar_t> out(limit + 1, L'\0');
  const int n = std::swprintf(out.data(), out.size(), format.c_str(), value);
  // swprintf reports an error when the text does not fit: keep what did.
  if (n < 0) out[limit] = L'\0';
  return std::wstring(out.data());
}

}  // namespace

// A refused format is cut to limit but not formatted, so a doubled percent sign in it stays
// doubled.
std::wstring format_hud_int(const std::wstring& format, int value, std::size_t limit) {
  const wchar_t c = single_conversion(format);
  if (c != L'd' && c != L'i') return format.substr(0, limit);
  return format_one(format, value, limit);
}

std::wstring format_hud_float(const std::wstring& format, double value, std::size_t limit) {
  const wchar_t c = single_conversion(format);
  if (c != L'f') return format.substr(0, limit);
  return format_one(format, value, limit);
}

pickup_text_place place_pickup_text(const pickup_text& p, time_stamp now, const D3DXMATRIX& vp) {
  constexpr float life = 1.2f;
  constexpr double four_pi = 12.566370614359172;
  pickup_text_place out;
  const float t = std::min(static_cast<float>(time_to_seconds(now - p.when)), life);
  // Pick-up time sets the starting phase, so names caught at different moments sway differently.
  // The remainder is taken in double, before the loss of precision in float, and 4 pi is two whole
  // turns, which leaves the sine unchanged.
  const float phase = static_cast<float>(std::fmod(time_to_seconds(p.when) * 60.0, four_pi));
  const float wobble = 0.7f * std::sin(phase + 4.0f * t);
  const float rise = p.is_blob ? 1.0f : 0.5f;
  // The height grows with the square of the age: after 0.8 s a blob's name is at 1.64 and
  // another's at 1.32.
  const D3DXVECTOR3 world{p.x + wobble, 1.0f + rise * t * t, p.z};
  D3DXVECTOR3 screen;
  D3DXVec3TransformCoord(&screen, &world, &vp);
  // A point behind the camera comes out of the perspective divide with z above 1. Written as a
  // negated range, the test also turns away NaN.
  if (!(screen.z >= 0.0f && screen.z <= 1.0f)) return out;
  out.visible = true;
  float alpha = 0.8f;
  // The ramp is cut at 0.8, so the fade shows from about 0.96 s: at 1.1 s alpha is 0.1 * 10 / 3,
  // or 0.33, and at 1.2 s it is 0.
  if (t > life - 0.3f) alpha = std::clamp((life - t) * 10.0f / 3.0f, 0.0f, 0.8f);
  out.colour = p.is_blob ? gui_colour{1.0f, 1.0f, 1.0f, alpha} : gui_colour{0.8f, 1.0f, 0.8f, alpha};
  out.layout_x = (screen.x + 1.0f) * 512.0f;
  // Clip space has y upwards and the layout downwards, hence the flip: y 0.5 lands at 192.
  out.layout_y = (1.0f - screen.y) * 384.0f;
  return out;
}

void arena::draw_hud(gui_context& gui, const layout_scale& scale, const font& text_font, const camera_matrices& camera,
                     const camera_matrices& models, const effect_handle& zwrite) {
  hud_frame frame;
  // The layout size is fixed here whatever the caller's scale holds, because the positions below
  // are written for 1024 x 768.
  frame.scale = {1024, 768, scale.screen_width, scale.screen_height};
  frame.text_font = &text_font;
  frame.camera = models;
  frame.zwrite = zwrite;
  frame.time = static_cast<float>(time_to_seconds(now - start_time));
  for (const auto& e : effects) e->draw_hud(gui, frame);

  const font_scale fs{1024, 768, scale.screen_width, scale.screen_height};
  for (const pickup_text& p : pickup_texts) {
    const pickup_text_place place = place_pickup_text(p, now, camera.view_projection);
    if (!place.visible) continue;
    const gui_point centre = scale_point(frame.scale, {static_cast<int>(place.layout_x), static_cast<int>(place.layout_y)});
    const int width = text_font.text_width_screen(p.text.c_str(), fs, p.text.size());
    const int half_height = text_font.height * scale.screen_height / 768 / 2;
    const pixel_rect box{centre.x - width / 2, centre.y - half_height, width + 10, 200};
    gui_text_shadow({-1, 1}, place.colour, gui, box, p.text.c_str(), p.text.size(), text_font);
  }

  gui_queue_zwrite_rect(gui, scale_rect_xywh(frame.scale, 48, 88, 36, 36), zwrite);
  if (blob_icon_mesh)
    gui_queue_mesh_item(scale_point(frame.scale, {64, 120}), gui, models, 1.6f, blob_icon_material, blob_icon_texture,
                        blob_icon_mesh, frame.time, false, 1.0f);
  // Two ints of at most 11 characters, the slash and the terminator need 24 places.
  wchar_t counter[32];
  std::swprintf(counter, 32, L"%d/%d", blobs_caught, blobs_dropped);
  gui_text_shadow({-1, 1}, gui_colour{}, gui, scale_rect_xywh(frame.scale, 98, 82, 220, 72), counter,
                  std::wcslen(counter), text_font);
}

}  // namespace krel::play
