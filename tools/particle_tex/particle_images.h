#pragma once
// The particle pictures. Most are white with the shape in alpha, so a
// layer's colours tint them; sheets hold several frame cells in a grid.
#include <string>
#include <vector>

#include "writers.h"

namespace particle_tex {

using content_gen::image;

image soft_dot(int size);
image glow(int size);
image spark(int size);
image flare(int size);
image sparkle(int size);
image ring(int size);
image shard(int size);
image drop(int size);
// 2 x 2 cells of smoke puffs.
image smoke_sheet(int cell);
// 4 x 2 cells of a fire ball burning out, frame 0 densest.
image fire_sheet(int cell);
// 4 cells side by side, each a bolt running from top to bottom.
image lightning_strip(int cell_width, int cell_height);
// The loading picture: the name over a glowing arena in deep space.
image loading_screen(int size);
image loading_dot(int size);

struct named_image {
  std::string name;  // under data/texture/, without the suffix
  image picture;
};
std::vector<named_image> all_images();

}  // namespace particle_tex
