#pragma once
// The straight track the bat slides along, found from a level's walls: a
// little in front of the nearest wall corner, reaching from the inner face
// of the nearest wall on the left to that on the right.
#include <stdexcept>
#include <vector>

#include "game/play/collision/oriented_box.h"
#include "port/d3dx9math.h"

namespace krel {

struct bat_rail {
  D3DXVECTOR3 left_end{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 right_end{0.0f, 0.0f, 0.0f};
};

// A level the bat could leave: no wall stops its rail on one side.
struct bat_rail_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The rail at height 0; the walls whose centre lies at or before the rail
// are removed so the near side of the field is open. Throws bat_rail_error
// (walls untouched) when a side has no wall.
bat_rail find_bat_rail(std::vector<play::oriented_box>& walls);

}  // namespace krel
