#pragma once
// An owner of device resources that do not survive a device reset: it drops
// them when the device is lost and builds them again once it is reset.
namespace krel {

class device_listener {
 public:
  virtual ~device_listener() = default;
  // Release everything that does not survive a reset.
  virtual void device_lost() = 0;
  // Recreate it.
  virtual void device_reset() = 0;

 protected:
  device_listener() = default;
  device_listener(const device_listener&) = default;
  device_listener& operator=(const device_listener&) = default;
};

}  // namespace krel
