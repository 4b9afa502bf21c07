// play_content <data folder>: writes the brick and ball meshes and textures.
#include <cstdio>
#include <string>

#include "play_content.h"

// The exit status is 2 for wrong usage, 1 for a failed write and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: play_content <data folder>\n");
    return 2;
  }
  using namespace play_content;
  const std::string d = argv[1];
  // ok carries through the loops below: after the first failure the && skips further conversions
  // and writes. Files written before that stay in place, and the message names the folder, not the
  // file that failed.
  bool ok = content_gen::write_file(d + "/mesh/ball/ball.x", content_gen::x_text(ball_mesh(), "ball")) &&
            content_gen::write_file(d + "/mesh/misc/identity_plane.x", content_gen::x_text(identity_plane(), "plane"));
  for (const named_mesh& m : brick_meshes())
    ok = ok && content_gen::write_file(d + "/mesh/" + m.name + ".x", content_gen::x_text(m.m, "brick"));
  for (const named_mesh& m : shot_meshes())
    ok = ok && content_gen::write_file(d + "/mesh/" + m.name + ".x", content_gen::x_text(m.m, "shot"));
  for (const named_image& i : play_textures(128))
    ok = ok && content_gen::write_file(d + "/texture/" + i.name + ".png", content_gen::png_bytes(i.img));
  if (!ok) {
    std::fprintf(stderr, "play_content: cannot write into %s\n", d.c_str());
    return 1;
  }
  return 0;
}
