/*
 * Queues a rectangle among the GUI's render items; when its turn comes, the item writes depth 1.0
 * there through the effect.
 */
#include "engine/gfx/gui/gui_zwrite_item.h"

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/quads/screen_quads.h"

namespace krel {

void gui_zwrite_item::draw(dx9_device& device) { draw_zwrite_rect(device, rect_, effect_, depth_); }

void gui_queue_zwrite_rect(gui_context& gui, const pixel_rect& rect, const resource_handle<ID3DXEffect>& effect) {
  gui_queue_item<gui_zwrite_item>(gui, rect, effect);
}

}  // namespace krel
