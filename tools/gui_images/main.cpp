// gui_images <data folder> <atlas lines>: writes the in-game GUI pictures
// under texture/cgui/ingame/ and the atlas lines naming them, which the font
// tool appends to the in-game atlas.
#include <cstdio>
#include <sstream>
#include <string>

#include "gui_images.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gui_images <data folder> <atlas lines>\n");
    return 2;
  }
  const std::string data = argv[1];
  std::ostringstream lines;
  lines << "# in-game GUI pictures, made by gui_images\n";
  for (const auto& [name, picture, file] : gui_images::all_images()) {
    if (!content_gen::write_file(data + "/texture/cgui/ingame/" + file + ".png", content_gen::png_bytes(picture))) {
      std::fprintf(stderr, "gui_images: cannot write %s\n", name.c_str());
      return 1;
    }
    lines << name << "\t\tcgui/ingame/" << file << ", 0, 2D, 0, 0, 0.0, 1, 1\n";
  }
  if (!content_gen::write_file(argv[2], lines.str())) {
    std::fprintf(stderr, "gui_images: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
