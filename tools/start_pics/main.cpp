// Writes the start pictures into RUN_DATA_DIR/texture/logo/.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "start_pics.h"

// Stops at the first picture that fails, so a failure in the second leaves the first already
// written. Returns 2 for wrong arguments and 1 for a picture that can't be made or saved.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_pics RUN_DATA_DIR\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/texture/logo/";
  struct picture {
    const char* name;
    bool (*make)(content_gen::image&, std::string&);
  } pictures[] = {{"quorin", start_pics::studio_logo}, {"title", start_pics::title_picture}};
  int result = 0;
  for (const picture& p : pictures) {
    content_gen::image img;
    std::string error;
    if (!p.make(img, error)) {
      std::fprintf(stderr, "start_pics: %s: %s\n", p.name, error.c_str());
      result = 1;
      break;
    }
    if (!content_gen::write_file(folder + p.name + ".png", content_gen::png_bytes(img))) {
      std::fprintf(stderr, "start_pics: cannot write %s%s.png\n", folder.c_str(), p.name);
      result = 1;
      break;
    }
  }
  // Failures leave the loop by break, not return, so this one call releases fontconfig on those
  // paths too.
  FcFini();
  return result;
}
