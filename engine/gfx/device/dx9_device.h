#pragma once
// The Direct3D 9 device every graphics object receives, with what they ask
// about it (viewport, mixed vertex processing) and the device-loss protocol:
// listeners are told when the device is lost and again once it is reset.
#include <set>

#include "engine/gfx/device/device_listener.h"
#include "port/d3d9.h"

namespace krel {

class dx9_device_factory;

class dx9_device {
 public:
  // Neither the device nor the factory is owned; the factory's present
  // parameters serve every reset.
  dx9_device(IDirect3DDevice9* device, dx9_device_factory* factory);
  ~dx9_device();
  dx9_device(const dx9_device&) = delete;
  dx9_device& operator=(const dx9_device&) = delete;

  // While the device works a new listener builds its resources at once, and
  // a removed one releases them at once; while lost neither is called.
  void add_listener(device_listener* listener);
  void remove_listener(device_listener* listener);

  // Once per idle pass: notices a loss and resets the device when Direct3D
  // allows it. Read lost() afterwards.
  void check_lost();
  // Marks the device lost and tells every listener.
  void notify_lost();
  // Resets with the factory's present parameters and tells every listener.
  // False when the device was lost again in between (it stays lost and the
  // next check tries again); any other failure throws.
  bool reset_device();
  // A new window size: back buffer taken from the client area on reset.
  void resize(int width, int height);

  // The Clear flags that fit the device's depth-stencil buffer.
  DWORD clear_flags_for_depth_format() const;

  IDirect3DDevice9* device() const { return device_; }
  IDirect3DDevice9* operator->() const { return device_; }
  dx9_device_factory* factory() const { return factory_; }
  bool lost() const { return lost_; }
  bool mixed_vertex_processing() const { return mixed_vertex_processing_; }
  // Width and Height are the screen size for every 2-D user.
  const D3DVIEWPORT9& viewport() const { return viewport_; }
  bool has_listener(const device_listener* listener) const;

 private:
  template <class F>
  void for_each_listener(F f);
  void read_viewport();

  std::set<device_listener*> listeners_;
  dx9_device_factory* factory_;
  bool lost_ = false;
  bool mixed_vertex_processing_ = false;
  IDirect3DDevice9* device_;
  D3DVIEWPORT9 viewport_{};
};

}  // namespace krel
