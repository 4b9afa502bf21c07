#pragma once
// A rectangle that writes the far depth, so 3-D items drawn later in the
// GUI are not hidden by what the scene left in the depth buffer there.
#include "engine/gfx/gui/gui_context.h"
#include "port/d3dx9.h"

namespace krel {

class gui_zwrite_item final : public gui_render_item {
 public:
  gui_zwrite_item(const pixel_rect& rect, resource_handle<ID3DXEffect> effect) : rect_(rect), effect_(effect) {}
  void draw(dx9_device& device) override;
  const pixel_rect& rect() const { return rect_; }

 private:
  float depth_ = 1.0f;
  pixel_rect rect_;
  resource_handle<ID3DXEffect> effect_;  // carries the technique "t_write_z"
};

// Only in the drawing run.
void gui_queue_zwrite_rect(gui_context& gui, const pixel_rect& rect, const resource_handle<ID3DXEffect>& effect);

}  // namespace krel
