#pragma once
// A skinned model described in a few lines of text (see README.md): bones,
// parts on them, keyframes and a painted texture; written as a text .x file
// with skin weights and one animation set, and the texture as an image.
#include <array>
#include <string>
#include <vector>

#include "writers.h"

namespace model_gen {

using float3 = std::array<float, 3>;

struct bone {
  std::string name;
  int parent = -1;
  float3 rest{0, 0, 0};  // relative to the parent
};

struct part {
  enum kind_t { box, ellipsoid } kind = box;
  int bone = 0;
  float3 centre{0, 0, 0};  // relative to the bone's rest place
  float3 size{1, 1, 1};    // box: edge lengths; ellipsoid: radii
  int slices = 16, stacks = 8;
  std::array<float, 4> uv{0, 0, 1, 1};
};

struct key {
  float time = 0;  // seconds
  float3 position{0, 0, 0};
  float3 rotation{0, 0, 0};  // yaw (y), pitch (x), roll (z) in degrees
  float3 scale{1, 1, 1};
};

struct fill {
  int x0, y0, x1, y1;
  std::uint32_t top, bottom;  // 0xRRGGBB
};

struct model {
  std::vector<bone> bones;
  std::vector<part> parts;
  std::vector<std::vector<key>> keys;  // per bone, in time order
  int texture_width = 0, texture_height = 0;
  std::vector<fill> fills;
};

// False with the line and the reason in error.
bool parse_model(const std::string& text, model& out, std::string& error);
// The skinned .x file: frames for the bones, one mesh under a frame of its
// own, skin weights, and the animation set "anim" with a track per bone.
std::string skinned_x_text(const model& m);
content_gen::image texture_image(const model& m);

}  // namespace model_gen
