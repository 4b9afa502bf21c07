/*
 * Turns mouse motion into camera motion. begin stores the camera pointer and a copy, the first
 * drag call fixes the start point, and each call recomputes the pose from the copy, so rounding
 * does not build up over a long drag. cancel or accept ends it by clearing the pointer, after
 * which drag does nothing. The camera is not owned and must outlive the drag.
 */
#include "engine/gfx/cameras/camera_drag.h"

#include "engine/core/log/log.h"
#include "engine/core/math_wrappers.h"

namespace krel {

void free_camera_drag::begin(free_camera* camera, int mode) {
  camera_ = camera;
  if (camera != nullptr) saved_ = *camera;
  mode_ = mode;
  started_ = false;
  KREL_LOG(log_debug(), "Begin drag (" << mode << ")");
}

void free_camera_drag::drag(float x, float y) {
  if (camera_ == nullptr) return;
  // The first call only sets the origin: dx and dy are 0, so the camera does not jump.
  if (!started_) {
    KREL_LOG(log_debug(), "Drag started " << x << "," << y);
    start_x_ = x;
    start_y_ = y;
    started_ = true;
  }
  const float dx = x - start_x_;
  const float dy = y - start_y_;
  switch (mode_) {
    case 0: {
      const D3DXVECTOR3 world_up(0, 1, 0);
      D3DXQUATERNION yaw, pitch, turn, orientation;
      // dx and dy serve directly as radians, so the caller's scaling of x and y sets the turning
      // speed.
      D3DXQuaternionRotationAxis(&yaw, &world_up, dx);
      D3DXVECTOR3 right, turned_right;
      rotate_by_quaternion(saved_.orientation, D3DXVECTOR3(1, 0, 0), right);
      // The pitch axis is the saved right axis carried along by the yaw, so pitching follows the
      // new heading.
      rotate_by_quaternion(yaw, right, turned_right);
      D3DXQuaternionRotationAxis(&pitch, &turned_right, dy);
      D3DXQuaternionMultiply(&turn, &pitch, &yaw);
      D3DXQuaternionMultiply(&orientation, &turn, &saved_.orientation);
      camera_->orientation = orientation;
      break;
    }
    case 1: {
      D3DXVECTOR3 offset;
      // The offset is in camera axes and is rotated into world space. x is negated, so a drag to
      // the right moves the camera to its left.
      rotate_by_quaternion(saved_.orientation, D3DXVECTOR3(-dx, dy, 0), offset);
      camera_->position = saved_.position + offset;
      break;
    }
    case 2: {
      D3DXVECTOR3 offset;
      rotate_by_quaternion(saved_.orientation, D3DXVECTOR3(0, 0, dx + dy), offset);
      camera_->position = saved_.position + offset;
      break;
    }
    default:
      break;
  }
}

void free_camera_drag::cancel() {
  KREL_LOG(log_debug(), "Cancel drag" << start_x_ << "," << start_y_);
  // Restores the whole camera, not just the field the mode changed.
  if (camera_ != nullptr) *camera_ = saved_;
  camera_ = nullptr;
}

void free_camera_drag::accept() {
  KREL_LOG(log_debug(), "Accept drag" << start_x_ << "," << start_y_);
  camera_ = nullptr;
}

}  // namespace krel
