#pragma once
// Keeps the GPU at most one frame behind the CPU. Every frame draws one
// triangle into one of two small lockable targets and reads back the other,
// drawn a frame earlier: the read waits for the GPU to finish that frame,
// never for the one just issued.
#include "engine/gfx/device/device_listener.h"
#include "port/d3d9.h"

namespace krel {

class dx9_device;

class gpu_sync final : public device_listener {
 public:
  // Registers with the device, which makes the targets at once while it works.
  explicit gpu_sync(dx9_device* device);
  ~gpu_sync() override;
  gpu_sync(const gpu_sync&) = delete;
  gpu_sync& operator=(const gpu_sync&) = delete;

  void device_lost() override;
  void device_reset() override;

  // Once per frame, after Present, while the device works.
  void sync();

  int current() const { return current_; }
  IDirect3DSurface9* target(int index) const { return targets_[index]; }

 private:
  dx9_device* device_;
  IDirect3DSurface9* targets_[2] = {nullptr, nullptr};
  int current_ = 0;
};

}  // namespace krel
