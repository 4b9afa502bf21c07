#pragma once
// Mouse-drag control of a free camera. Every drag call starts again from the
// camera as it was at begin, so the result depends only on the total motion
// since the first drag call.
#include "engine/gfx/cameras/free_camera.h"

namespace krel {

class camera_drag {
 public:
  virtual ~camera_drag() = default;
  // Holds the camera and a copy of it; a begin during a drag starts over.
  virtual void begin(free_camera* camera, int mode) = 0;
  virtual void drag(float x, float y) = 0;
  // Puts the saved copy back and lets go of the camera.
  virtual void cancel() = 0;
  // Lets go of the camera as it is now.
  virtual void accept() = 0;

 protected:
  camera_drag() = default;
  camera_drag(const camera_drag&) = default;
  camera_drag& operator=(const camera_drag&) = default;
};

// Modes: 0 turns (x yaws about world up, y pitches about the turned right
// axis), 1 pans in the camera's plane, 2 dollies along its forward axis.
class free_camera_drag final : public camera_drag {
 public:
  free_camera_drag() = default;

  void begin(free_camera* camera, int mode) override;
  void drag(float x, float y) override;
  void cancel() override;
  void accept() override;

  bool dragging() const { return camera_ != nullptr; }

 private:
  free_camera* camera_ = nullptr;
  free_camera saved_;
  int mode_ = 0;
  float start_x_ = 0;
  float start_y_ = 0;
  bool started_ = false;
};

}  // namespace krel
