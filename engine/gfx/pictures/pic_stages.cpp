/*
 * Plays a list of pictures one after the other, each fading in, holding and fading out. parse
 * fills the list, start picks the first stage, and after that update moves the fader and the stage
 * index while draw only paints what they say. The index reaching the end of the list is the
 * finished state, in which update, skip and draw do nothing.
 */
#include "engine/gfx/pictures/pic_stages.h"

#include <algorithm>

#include "engine/core/log/log.h"
#include "engine/core/props/props_reader.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"
#include "engine/gfx/quads/screen_quads.h"

namespace krel {
namespace {

std::uint32_t colour_byte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

D3DCOLOR to_argb(const float c[4]) {
  // c is in r, g, b, a order, while D3DCOLOR has alpha in the top byte.
  return colour_byte(c[3]) << 24 | colour_byte(c[0]) << 16 | colour_byte(c[1]) << 8 | colour_byte(c[2]);
}

// An int 0xAARRGGBB or four numbers; anything else keeps the default.
void read_colour(const props::props_composite& table, const wchar_t* key, float out[4]) {
  const props::props_value* v = table.find_value(key);
  // Converted into a local first, so a failed conversion cannot leave the default half
  // overwritten.
  float c[4];
  if (v && v->as_color(c)) std::copy(c, c + 4, out);
}

}  // namespace

pic_stage read_pic_stage(const props::props_composite& table, texture_cache<IDirect3DTexture9>& textures) {
  pic_stage s;
  read_colour(table, L"background_color", s.background_colour);
  read_colour(table, L"fade_color", s.fade_colour);
  props::props_reader r(table);
  const int zero[2] = {0, 0}, full[2] = {1024, 768};
  std::wstring name;
  r.read_float(L"fadein_len", s.fade_in, 1.0f)
      .read_float(L"fadeout_len", s.fade_out, 1.0f)
      .read_float(L"show_len", s.show, 1.0f)
      .read_int_pair(L"position", s.position, zero)
      .read_int_pair(L"size", s.size, full)
      .read_wstring(L"texture", name);
  s.picture = std::make_shared<cached_texture_provider>(textures.get(name, 0));
  return s;
}

pic_stages::pic_stages(dx9_device* device, effect_handle effect) : device_(device), effect_(effect) {
  // The device keeps a pointer to this object until the destructor removes it, so the device has
  // to outlive the stages.
  device_->add_listener(this);
}

pic_stages::~pic_stages() { device_->remove_listener(this); }

void pic_stages::parse(const props::props_composite& file, texture_cache<IDirect3DTexture9>& textures) {
  for (const auto& [name, value] : file) {
    const props::props_composite* table = value.composite();
    if (!table || (!name.empty() && name[0] == L'_')) continue;
    stages_.push_back(read_pic_stage(*table, textures));
    int type = 0;
    // The type goes into the log line only and is not kept in the stage.
    props::props_reader(*table).read_int(L"type", type, 0);
    KREL_LOG(log_debug(), "Added pic stage: len:" << stages_.back().show << "; type: " << type);
  }
}

void pic_stages::begin_stage(time_stamp now) {
  // Indexes without a check, so callers test finished() first. Direction false is the fade-in,
  // true the fade-out.
  const pic_stage& s = stages_[current_];
  fader_ = fader(s.fade_in, s.fade_out);
  fader_.set_direction(false, now);
  stage_start_ = now;
}

void pic_stages::start(time_stamp now) {
  start_ = now;
  current_ = 0;
  // With an empty list the show is finished at once and no stage begins.
  if (!finished()) begin_stage(now);
  seconds_ = static_cast<float>(elapsed_seconds(start_, now));
  fader_.update(now);
}

void pic_stages::update(time_stamp now) {
  if (finished()) return;
  // Both conditions must hold: with a 1 s fade-in, show = 3 starts the fade-out at 3 s, but show =
  // 0.5 still waits until 1 s. The fader is tested as the previous call left it, and moved on only
  // after the decision.
  if (fader_.in_finished() && elapsed_seconds(stage_start_, now) >= stages_[current_].show) {
    fader_.set_direction(true, now);
  } else if (fader_.out_finished()) {
    ++current_;
    if (!finished()) begin_stage(now);
  }
  fader_.update(now);
  seconds_ = static_cast<float>(elapsed_seconds(start_, now));
}

void pic_stages::skip(time_stamp now) {
  // A second Escape in the same fade-out changes nothing.
  if (!finished() && !fader_.fading_out()) fader_.set_direction(true, now);
}

void pic_stages::draw() {
  if (finished()) return;
  const pic_stage& s = stages_[current_];
  IDirect3DDevice9* d = device_->device();
  const D3DVIEWPORT9& vp = device_->viewport();
  const int w = static_cast<int>(vp.Width), h = static_cast<int>(vp.Height);
  // Stencil is masked out, so its contents survive the clear.
  const DWORD flags = device_->clear_flags_for_depth_format() & ~static_cast<DWORD>(D3DCLEAR_STENCIL);
  d->Clear(0, nullptr, flags, to_argb(s.background_colour), 1.0f, 0);
  ID3DXEffect* fx = effect_.get();
  // Without the effect the screen still shows the stage's background.
  if (!fx) return;
  const bool mixed = device_->mixed_vertex_processing();
  BOOL software = FALSE;
  if (mixed) {
    // The earlier mode is remembered and put back at the end, so a caller already in software mode
    // stays in it.
    software = d->GetSoftwareVertexProcessing();
    d->SetSoftwareVertexProcessing(TRUE);
  }
  D3DXVECTOR4 params;
  compute_screen_params(&params.x, w, h);
  fx->SetVector("screen_params", &params);
  {
    technique_scope technique(fx, "only_texture");
    // The provider's reference only lasts while the picture is bound.
    IDirect3DTexture9* picture = s.picture ? s.picture->get() : nullptr;
    fx->SetTexture("tex_0", picture);
    // Multiplying before dividing keeps the integer maths usable: x = 512 on a 1920 wide viewport
    // gives 960, while 512 / 1024 first would give 0. Each axis scales on its own, so the picture
    // stretches on other aspect ratios.
    const pixel_rect rect{s.position[0] * w / 1024, s.position[1] * h / 768, s.size[0] * w / 1024,
                          s.size[1] * h / 768};
    effect_pass_scope passes(effect_);
    for (; passes.pass_index < passes.pass_count; passes.next()) draw_textured_rect(tex_rect{0, 0, 1, 1}, rect, d);
    passes.end();
    // The effect holds a reference to a texture set on it, so the parameter is cleared before the
    // local reference is released.
    fx->SetTexture("tex_0", nullptr);
    if (picture) picture->Release();
  }
  if (!fader_.in_finished()) {
    technique_scope technique(fx, "only_color");
    // The cover is the inverse of the fader: a value of 0.25 draws the fade colour at alpha 0.75.
    // It is drawn after the picture and over the whole viewport, so the background fades too.
    const float a = 1.0f - std::clamp(fader_.value(), 0.0f, 1.0f);
    const D3DXVECTOR4 colour(s.fade_colour[0], s.fade_colour[1], s.fade_colour[2], a);
    fx->SetVector("g_color0", &colour);
    effect_pass_scope passes(effect_);
    for (; passes.pass_index < passes.pass_count; passes.next()) draw_rect(pixel_rect{0, 0, w, h}, d);
    passes.end();
  }
  if (mixed) d->SetSoftwareVertexProcessing(software);
}

void pic_stages::device_lost() {
  for (pic_stage& s : stages_)
    if (s.picture) s.picture->device_lost();
}

void pic_stages::device_reset() {
  for (pic_stage& s : stages_)
    if (s.picture) s.picture->device_reset();
}

}  // namespace krel
