#pragma once
// A kind of brick, one per top-level section of brick_config.sp, shared by
// every brick of that kind.
#include <map>
#include <memory>
#include <string>

#include "engine/core/props/props_reader.h"
#include "engine/core/props/props_value.h"

namespace krel::play {

struct brick_class {
  std::wstring fall_effect;  // kept; nothing plays it
  std::wstring hit_effect;   // kept; nothing plays it
  std::wstring expl_effect;  // particle effect when the brick is destroyed
  std::wstring expl_sound;   // sound when the brick is destroyed
  std::wstring hit_sound;    // sound when a shot hits without destroying
  int resistance = 1;        // hits left of a new brick
  int score = 1;             // picks the score blob the brick drops
  int sorting = 0;           // 0 opaque; else drawn depth-sorted with the transparent bricks
  int animated = 0;          // non-zero: a skinned, animated brick
  float rotation_speed = 0.0f;  // radians per second about the vertical axis
  float specular_power = 1.0f;
  int specular_enable = 0;
  float specular_material[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

using brick_class_map = std::map<std::wstring, std::shared_ptr<brick_class>>;

void read_brick_class(brick_class& out, props::props_reader& reader);

// Every composite child of the root whose name does not begin with "_".
// With report set, the readers' report of used and defaulted keys replaces
// its text.
void load_brick_classes(const props::props_composite& root, brick_class_map& out, std::wstring* report);

}  // namespace krel::play
