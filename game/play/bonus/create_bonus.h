#pragma once
// The bonus factory: for a kind, the look from its configuration, the
// effect a catch applies and the carrier that brings it.
#include <memory>

#include "engine/core/clock.h"
#include "game/play/collision/oriented_box.h"

namespace krel::play {

class arena;
class bonus_carrier;

// Empty for a kind outside 0..26 (logged). The caller stamps the times.
std::shared_ptr<bonus_carrier> create_bonus(arena& a, int kind, time_stamp now, vec2 position);

}  // namespace krel::play
