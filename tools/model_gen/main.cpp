// model_gen <model description> <out .x> [<out texture .png>]
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model.h"

// Returns 2 for too few arguments, 1 when reading, parsing or writing fails and 0 on success, so a
// build step can stop on it.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: model_gen <description> <out.x> [<texture.png>]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "model_gen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  model_gen::model m;
  std::string error;
  if (!model_gen::parse_model(text.str(), m, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string x = model_gen::skinned_x_text(m);
  if (!content_gen::write_file(argv[2], std::vector<std::uint8_t>(x.begin(), x.end()))) {
    std::fprintf(stderr, "model_gen: cannot write %s\n", argv[2]);
    return 1;
  }
  // The image is optional and comes last: if this write fails, the .x file from the step above is
  // already on disk.
  if (argc > 3 && !content_gen::write_file(argv[3], content_gen::png_bytes(model_gen::texture_image(m)))) {
    std::fprintf(stderr, "model_gen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
