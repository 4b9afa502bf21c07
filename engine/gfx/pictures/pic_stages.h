#pragma once
// The pictures shown before the preload list (logos, the title), one stage
// after the other: each clears to its background, draws its picture in the
// 1024 x 768 layout and fades in and out under its fade colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/fader.h"
#include "engine/core/props/props_value.h"
#include "engine/gfx/device/device_listener.h"
#include "engine/gfx/pictures/texture_provider.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel {

class dx9_device;

struct pic_stage {
  float background_colour[4] = {0, 0, 0, 0};
  float fade_colour[4] = {0, 0, 0, 0};
  float fade_in = 1.0f;
  float fade_out = 1.0f;
  // Counted from the start of the stage, so it overlaps the fade-in.
  float show = 1.0f;
  int position[2] = {0, 0};
  int size[2] = {1024, 768};
  std::shared_ptr<texture_provider> picture;
};

// Reads one stage's keys; the picture comes from the texture cache (an
// empty or unknown name gives its error texture).
pic_stage read_pic_stage(const props::props_composite& table, texture_cache<IDirect3DTexture9>& textures);

class pic_stages final : public device_listener {
 public:
  // Registers with the device. effect: "igui" (techniques only_texture and
  // only_color).
  pic_stages(dx9_device* device, effect_handle effect);
  ~pic_stages() override;
  pic_stages(const pic_stages&) = delete;
  pic_stages& operator=(const pic_stages&) = delete;

  // Every top-level table whose name does not begin with '_' is a stage,
  // in the order of the names.
  void parse(const props::props_composite& file, texture_cache<IDirect3DTexture9>& textures);
  void start(time_stamp now);
  void update(time_stamp now);
  void draw();
  // The current picture fades out at once (Escape).
  void skip(time_stamp now);

  bool finished() const { return current_ >= stages_.size(); }
  const std::vector<pic_stage>& stages() const { return stages_; }
  std::size_t current() const { return current_; }
  const fader& fade() const { return fader_; }
  float seconds_since_start() const { return seconds_; }

  void device_lost() override;
  void device_reset() override;

 private:
  void begin_stage(time_stamp now);

  dx9_device* device_;
  effect_handle effect_;
  std::vector<pic_stage> stages_;
  time_stamp start_ = 0;
  time_stamp stage_start_ = 0;
  float seconds_ = 0;
  std::size_t current_ = 0;
  fader fader_{1.0f, 1.0f};
};

}  // namespace krel
