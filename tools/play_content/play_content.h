#pragma once
// The play field's own content: bevelled brick blocks of several shapes,
// the ball (a sphere of diameter 1) and their textures.
#include <string>
#include <vector>

#include "writers.h"

namespace play_content {

using content_gen::image;
using content_gen::mesh;

struct named_mesh {
  std::string name;  // below data/mesh/
  mesh m;
};
struct named_image {
  std::string name;  // below data/texture/, without ".png"
  image img;
};

// A convex or star-shaped outline on the ground plane raised to height h,
// its top edges cut by a bevel of `bevel` in `steps` facets (one facet is a
// chamfer, more round the edge off).
mesh bevelled_prism(const std::vector<std::array<float, 2>>& outline, float h, float bevel, int steps);

std::vector<named_mesh> brick_meshes();
mesh ball_mesh();
// The weapons' shots below data/mesh/shot/, lying along x.
std::vector<named_mesh> shot_meshes();
// A unit square on the ground plane facing up: shadows and highlights.
mesh identity_plane();
std::vector<named_image> play_textures(int size);

}  // namespace play_content
