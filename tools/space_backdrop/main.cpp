// space_backdrop <data folder>: writes the sky sphere and the rock platform
// (mesh/scenery/) and the night sky's texture (texture/scenery/nebula.dds).
#include <cstdio>

#include "backdrop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: space_backdrop <data folder>\n");
    return 2;
  }
  const std::string d = argv[1];
  using content_gen::write_file;
  const bool ok =
      write_file(d + "/mesh/scenery/sky_sphere.x", content_gen::x_text(space_backdrop::sky_sphere(48, 24), "sky")) &&
      write_file(d + "/mesh/scenery/rock_platform.x", content_gen::x_text(space_backdrop::rock_platform(4u), "rock")) &&
      write_file(d + "/texture/scenery/nebula.dds", content_gen::dds_bytes({space_backdrop::nebula(2048, 1024)}, true));
  if (!ok) {
    std::fprintf(stderr, "space_backdrop: cannot write into %s\n", d.c_str());
    return 1;
  }
  return 0;
}
