#pragma once
// What the generator makes.
#include "writers.h"

namespace content_gen {

image checker_image(int size);
image brushed_metal_image(int size);
image stone_image(int size);
image sky_face(int face, int size);
// White with the shape in alpha: a soft round shadow.
image soft_shadow_image(int size);
// A glossy highlight for additive planes.
image gloss_spot_image(int size);
// The GUI's pointer: an arrow with its tip at the top left, clear around it.
image pointer_image(int size);
// Opaque white: the GUI's plain image and its text caret.
image solid_white_image(int width, int height);
// Opaque black: the debug overlay's text backing.
image solid_black_image(int width, int height);

mesh box_mesh(float sx, float sy, float sz);
mesh sphere_mesh(float radius, int slices, int stacks);

}  // namespace content_gen
