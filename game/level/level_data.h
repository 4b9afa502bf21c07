#pragma once
// What a level file holds: the bricks, the outlines of the playing field and
// the scenery around it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krel {

struct level_vec2 {
  float x = 0, y = 0;
  bool operator==(const level_vec2&) const = default;
};

struct level_vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const level_vec3&) const = default;
};

struct level_quaternion {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const level_quaternion&) const = default;
};

// Its matrix rotates by the quaternion, then scales, then translates
// (rotation x scale x translation, row vectors).
struct level_transform {
  level_quaternion rotation;
  level_vec3 position;
  level_vec3 scale;
  bool operator==(const level_transform&) const = default;
};

// A box in the brick's own space.
struct level_vec3_pair {
  level_vec3 minimum;
  level_vec3 maximum;
  bool operator==(const level_vec3_pair&) const = default;
};

struct level_brick {
  std::wstring class_name;
  level_transform placement;
  level_transform box_transform;
  level_vec3_pair box;
  std::wstring mesh;
  std::wstring material;
  std::wstring texture;
  bool operator==(const level_brick&) const = default;
};

// A closed outline: the last point connects to the first.
struct level_outline {
  std::vector<level_vec2> points;
  bool operator==(const level_outline&) const = default;
};

// Kinds the level scene uses: 2, 5 (a shadow) and 7 are drawn meshes, 4 is a
// particle effect; others are ignored.
struct level_surrounding {
  std::int32_t kind = 0;
  level_transform transform;
  std::wstring mesh;
  std::wstring effect;
  std::wstring material;
  std::wstring texture;
  bool operator==(const level_surrounding&) const = default;
};

struct level_data {
  std::vector<level_brick> bricks;
  std::vector<level_outline> outlines;
  std::vector<level_surrounding> surroundings;
  bool operator==(const level_data&) const = default;
};

}  // namespace krel
