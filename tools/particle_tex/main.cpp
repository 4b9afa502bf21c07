// particle_tex <data folder>: writes the particle pictures and the loading
// picture as PNG files under texture/.
#include <cstdio>
#include <string>

#include "particle_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: particle_tex <data folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/texture/";
  for (const auto& [name, picture] : particle_tex::all_images()) {
    if (!content_gen::write_file(folder + name + ".png", content_gen::png_bytes(picture))) {
      std::fprintf(stderr, "particle_tex: cannot write %s%s.png\n", folder.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
