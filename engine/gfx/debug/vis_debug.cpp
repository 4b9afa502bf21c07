/*
 * Keeps the debug overlay's queues and the device resources that go with them. The constructor
 * builds the font and the circle points, then registers as a device listener; device_lost drops
 * the two meshes and device_reset makes them again. The free queue functions go through one static
 * slot and do nothing while it is empty.
 */
#include "engine/gfx/debug/vis_debug.h"

#include <cmath>

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/fonts/dx_font.h"

namespace krel {

vis_debug::vis_debug(dx9_device* device, effect_handle effect, texture_handle black, texture_handle white)
    : device_(device), effect_(effect), black_(black), white_(white) {
  font_ = std::make_unique<dx_font>(device_, L"Lucida", 8);
  const float step = 0.1308997f;  // 2 pi / 48
  for (int i = 0; i < circle_points; ++i) {
    // The modulo sends point 48 back to angle 0, so the loop closes exactly without rounding
    // error. Point 12 lies at a quarter turn, about (1, 0, 0).
    const float a = static_cast<float>(i % (circle_points - 1)) * step;
    circle_[static_cast<std::size_t>(i)] = D3DXVECTOR3(std::sin(a), std::cos(a), 0.0f);
  }
  // Registering makes the box and the sphere unless the device is lost.
  try {
    device_->add_listener(this);
  } catch (...) {
    // A throwing constructor gets no destructor call, so the registration and the raw mesh
    // pointers are undone by hand; font_ cleans up by itself.
    device_->remove_listener(this);
    release_meshes();
    throw;
  }
}

vis_debug::~vis_debug() {
  font_.reset();
  device_->remove_listener(this);
  release_meshes();
}

void vis_debug::release_meshes() {
  if (box_) box_->Release();
  if (sphere_) sphere_->Release();
  // Nulling the pointers makes a repeated release harmless, as when device_lost is followed by
  // device_reset.
  box_ = nullptr;
  sphere_ = nullptr;
}

void vis_debug::device_lost() { release_meshes(); }

void vis_debug::device_reset() {
  release_meshes();
  HRESULT hr = D3DXCreateBox(device_->device(), 1, 1, 1, &box_, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create box");
  hr = D3DXCreateSphere(device_->device(), 1, 7, 7, &sphere_, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create sphere");
}

std::unique_ptr<vis_debug>& vis_debug_slot() {
  static std::unique_ptr<vis_debug> slot;
  return slot;
}

void vis_debug_queue_text(const std::wstring& text, const float colour[4]) {
  if (vis_debug_slot()) vis_debug_slot()->queue(vis_debug_text(text, colour));
}

void vis_debug_queue_circle(float x, float z, float radius, const float colour[4]) {
  if (!vis_debug_slot()) return;
  vis_debug_circle c;
  c.x = x;
  c.z = z;
  c.radius = radius;
  for (int i = 0; i < 4; ++i) c.colour[i] = colour[i];
  vis_debug_slot()->queue(c);
}

}  // namespace krel
