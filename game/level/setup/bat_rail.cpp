/*
 * Fixes the rail's depth from the lowest wall corner, then sweeps a small circle each way from x =
 * 0 at that depth to find the two ends. Walls lie in the field plane, so a box's y is the rail's
 * z. Both sweeps must finish before the near walls are erased, since a side wall they look for
 * could be among those removed.
 */
#include "game/level/setup/bat_rail.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/play/collision/sweep_circle_box.h"

namespace krel {

namespace {

constexpr float rail_probe_radius = 0.05f;
constexpr float rail_probe_reach = 100.0f;
constexpr float rail_in_front = 1.5f;

// The nearest wall touched by the probe moving from x = 0 towards side
// (-1 left, +1 right).
std::optional<float> nearest_touch(const std::vector<play::oriented_box>& walls, float z, float side) {
  std::optional<float> best;
  const play::circle probe{0.0f, z, rail_probe_radius};
  for (const play::oriented_box& wall : walls) {
    play::sweep_result hit;
    if (!play::sweep_circle_box(wall, probe, {side, 0.0f}, rail_probe_reach, 1.0f, hit)) continue;
    if (!best || hit.time < *best) best = hit.time;
  }
  return best;
}

}  // namespace

bat_rail find_bat_rail(std::vector<play::oriented_box>& walls) {
  // With no walls this stays at the largest float, both sweeps find nothing and the function
  // throws.
  float zmin = std::numeric_limits<float>::max();
  for (const play::oriented_box& wall : walls)
    for (int i = 0; i < 4; ++i) zmin = std::min(zmin, wall.centre.y + wall.corner_offset(i).y);
  const float z = zmin + rail_in_front;
  const std::optional<float> left = nearest_touch(walls, z, -1.0f);
  const std::optional<float> right = nearest_touch(walls, z, 1.0f);
  if (!left || !right)
    throw bat_rail_error(!left ? "the level has no wall on the left of the bat" : "the level has no wall on the right of the bat");
  bat_rail rail;
  // The sweep covers 100 units in one unit of time, so a touch at 0.12 puts this end at x = -12.
  rail.left_end = D3DXVECTOR3(-rail_probe_reach * *left, 0.0f, z);
  rail.right_end = D3DXVECTOR3(rail_probe_reach * *right, 0.0f, z);
  std::erase_if(walls, [z](const play::oriented_box& w) { return w.centre.y <= z; });
  return rail;
}

}  // namespace krel
