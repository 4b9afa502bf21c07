#pragma once
// The space the arenas float in: a sky sphere seen from inside with a
// nebula and starfield in the night palette, and the rock platform a field
// sits on.
#include "writers.h"

namespace space_backdrop {

// A sphere of radius 1 about the origin whose faces look inwards, with
// longitude and latitude texture coordinates (u = 0 at +z, growing towards
// +x; v = 0 at the top).
content_gen::mesh sky_sphere(int slices, int stacks);

// The night sky for the sphere, equirectangular, seamless in u: deep
// blue-violet with magenta and teal clouds and stars.
content_gen::image nebula(int width, int height);

// A rock slab under a field: its flat top fills x, z in -0.5..0.5 at
// y = 0, its rough sides narrow down to a jagged underside near y = -1.
content_gen::mesh rock_platform(unsigned seed);

}  // namespace space_backdrop
