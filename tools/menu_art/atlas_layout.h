#pragma once
// Where the menu's pictures go: each fixed-name image its own texture under
// texture/menu/, the level thumbnails packed into one sheet; and the atlas
// text naming them all.
#include <string>
#include <vector>

#include "menu_images.h"

namespace menu_art {

inline constexpr int level_positions = 80;
inline constexpr int sheet_size = 2048;

struct written_file {
  std::string path;  // below the data folder
  std::vector<std::uint8_t> bytes;
};

// thumbnails[2 k] and [2 k + 1]: level k + 1 and its hover look.
std::vector<written_file> lay_out(const std::vector<named_image>& images,
                                  const std::vector<content_gen::image>& thumbnails, std::string& atlas_text);

// "levSelection_lev07" / "levSelection_lev07_pressed".
std::string thumbnail_name(int level, bool pressed);

}  // namespace menu_art
