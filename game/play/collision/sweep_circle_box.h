#pragma once
// The swept test of a moving circle against one box. It is not an exact
// sweep: the latest entry time over the separating axes is the contact, and
// exit times play no part. A circle that already overlaps the box reports
// its penetration depth as the time and the push-out normal as both normal
// and velocity, so a caller moving by velocity * time pushes it out.
#include "game/play/collision/oriented_box.h"

namespace krel::play {

struct sweep_result {
  float time = 1.0f;
  vec2 velocity{0.0f, 0.0f};
  vec2 normal{0.0f, 1.0f};
};

// direction is a unit vector; the motion lasts at most time seconds.
bool sweep_circle_box(const oriented_box& box, const circle& c, vec2 direction, float speed, float time,
                      sweep_result& out);

}  // namespace krel::play
