#pragma once
// The start pictures: the studio's logo and the game's title, full-screen
// 1024 x 768 images lettered with the game's faces.
#include <string>

#include "writers.h"

namespace start_pics {

// The colour the pictures fade into at their edges; start_pics.sp clears to
// it, so no picture edge shows.
constexpr std::uint32_t night_rgb = 0x080718;

// "Quorin": a faceted gem and the name in the titles face (Play Bold).
bool studio_logo(content_gen::image& out, std::string& error);
// "ZENTAVIK" in the banner face (Bebas Neue Bold) over a starfield and the
// arena's glowing floor grid, with a line in the titles face.
bool title_picture(content_gen::image& out, std::string& error);

}  // namespace start_pics
