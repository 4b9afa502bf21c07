// content_gen <data folder>: writes the generated textures and meshes.
#include <cstdio>
#include <string>

#include "content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: content_gen <data folder>\n");
    return 2;
  }
  using namespace content_gen;
  const std::string d = argv[1];
  std::vector<image> sky;
  for (int f = 0; f < 6; ++f) sky.push_back(sky_face(f, 64));
  bool ok = write_file(d + "/texture/checker.png", png_bytes(checker_image(256))) &&
            write_file(d + "/texture/brushed.tga", tga_rle_bytes(brushed_metal_image(128))) &&
            write_file(d + "/texture/stone.dds", dds_bytes({stone_image(128)}, true)) &&
            write_file(d + "/cube_texture/sky.dds", dds_bytes(sky, false)) &&
            write_file(d + "/texture/fx/soft_shadow.png", png_bytes(soft_shadow_image(64))) &&
            write_file(d + "/texture/fx/gloss_spot.png", png_bytes(gloss_spot_image(64))) &&
            write_file(d + "/texture/cgui/col_cursor.png", png_bytes(pointer_image(32))) &&
            write_file(d + "/texture/cgui/caret.png", png_bytes(solid_white_image(4, 32))) &&
            write_file(d + "/texture/white.png", png_bytes(solid_white_image(4, 4))) &&
            write_file(d + "/texture/gui/black.png", png_bytes(solid_black_image(4, 4))) &&
            write_file(d + "/texture/cgui/black.png", png_bytes(solid_black_image(4, 4))) &&
            write_file(d + "/mesh/unit_box.x", x_text(box_mesh(1, 1, 1), "unit_box")) &&
            write_file(d + "/mesh/ball.x", x_text(sphere_mesh(0.5f, 16, 12), "ball")) &&
            write_file(d + "/mesh/brick.x", x_text(box_mesh(1.0f, 0.4f, 0.5f), "brick"));
  if (!ok) {
    std::fprintf(stderr, "content_gen: cannot write into %s\n", d.c_str());
    return 1;
  }
  return 0;
}
