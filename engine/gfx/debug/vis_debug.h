#pragma once
// The developer overlay: queues into which game code drops debug texts and
// shapes, and the device resources to draw them (a small font, a unit box,
// sphere and circle, two textures and the "vis_debug" effect). Game code
// reaches it through one process-wide slot, empty in the shipped game, so
// whatever it queues then goes nowhere.
#include <array>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/gfx/device/device_listener.h"
#include "engine/gfx/resources/resource_set.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;
class dx_font;

struct vis_debug_text {
  vis_debug_text(std::wstring text, const float colour[4]) : text(std::move(text)) {
    for (int i = 0; i < 4; ++i) this->colour[i] = colour[i];
  }
  std::wstring text;
  float colour[4];
};

// A circle on the arena's floor plane.
struct vis_debug_circle {
  float x = 0, z = 0, radius = 0;
  float colour[4] = {1, 1, 1, 1};
};

class vis_debug final : public device_listener {
 public:
  // 48 steps round, the last point equal to the first.
  static constexpr int circle_points = 49;

  // Registers with the device, which makes the box and the sphere at once
  // unless it is lost; their failure throws.
  vis_debug(dx9_device* device, effect_handle effect, texture_handle black, texture_handle white);
  ~vis_debug() override;
  vis_debug(const vis_debug&) = delete;
  vis_debug& operator=(const vis_debug&) = delete;

  void queue(const vis_debug_text& text) { append(texts_, text); }
  void queue(const vis_debug_circle& circle) { append(circles_, circle); }

  void device_lost() override;
  void device_reset() override;

  const std::list<vis_debug_text>& texts() const { return texts_; }
  const std::list<vis_debug_circle>& circles() const { return circles_; }
  const std::array<D3DXVECTOR3, circle_points>& unit_circle() const { return circle_; }
  ID3DXMesh* box() const { return box_; }
  ID3DXMesh* sphere() const { return sphere_; }
  dx_font* font() const { return font_.get(); }

 private:
  template <class T>
  static void append(std::list<T>& list, const T& item) {
    if (list.size() >= list.max_size()) throw std::length_error("list<T> too long");
    list.push_back(item);
  }
  void release_meshes();

  dx9_device* device_;
  effect_handle effect_;
  std::unique_ptr<dx_font> font_;
  std::list<vis_debug_text> texts_;
  std::list<vis_debug_circle> circles_;
  std::array<D3DXVECTOR3, circle_points> circle_{};
  ID3DXMesh* box_ = nullptr;
  ID3DXMesh* sphere_ = nullptr;
  texture_handle black_;
  texture_handle white_;
};

// The process-wide overlay; empty unless something installs one. An
// installed overlay is destroyed at process exit.
std::unique_ptr<vis_debug>& vis_debug_slot();

// Queue into the installed overlay; nothing happens while there is none.
void vis_debug_queue_text(const std::wstring& text, const float colour[4]);
void vis_debug_queue_circle(float x, float z, float radius, const float colour[4]);

}  // namespace krel
