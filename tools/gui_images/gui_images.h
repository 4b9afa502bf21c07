#pragma once
// The in-game GUI's pictures: the heart and level icons of the HUD, the
// popup and its buttons in their normal and pressed looks, the achievement
// backdrop, the loading dot and plain black.
#include <string>
#include <vector>

#include "writers.h"

namespace gui_images {

struct named_image {
  std::string name;  // the atlas name
  content_gen::image picture;
  std::string file;  // data/texture/cgui/ingame/<file>.png
};

std::vector<named_image> all_images();

}  // namespace gui_images
