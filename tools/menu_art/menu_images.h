#pragma once
// The menu's pictures: every image the menu pages name in
// data/atlas/menu_gui.tai, and the level-selection thumbnails drawn from
// the built level files.
#include <string>
#include <vector>

#include "game/level/level_data.h"
#include "writers.h"

namespace menu_art {

struct named_image {
  std::string name;  // the atlas name
  content_gen::image picture;
};

// Every fixed-name menu image (buttons with their "Pressed" hover looks,
// arrows, tick, slider, field, popups and the full-screen backgrounds), each
// at the size the pages draw it in the 1024 x 768 layout.
std::vector<named_image> menu_images();

inline constexpr int thumbnail_width = 170, thumbnail_height = 127;

// The level seen from above: field outline, walls and bricks coloured by
// class, with the level number. level null: the level is not built yet.
content_gen::image level_thumbnail(const krel::level_data* level, int number, bool pressed);

}  // namespace menu_art
