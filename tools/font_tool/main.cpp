// font_tool RUN_DIR NAME FAMILY STYLE PIXELS ATLAS FONT_FILE PAGE_WIDTH TEXT_FILE...
// Renders one bitmap font of the game into the run folder.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>
#include <vector>

#include "font_build.h"

int main(int argc, char** argv) {
  // Eight arguments are required; text files are optional because glyph_set brings its own base
  // characters.
  if (argc < 9) {
    std::fprintf(stderr,
                 "usage: font_tool RUN_DIR NAME FAMILY STYLE PIXELS ATLAS FONT_FILE PAGE_WIDTH [TEXT_FILE...] [--append-atlas=LINES]\n");
    return 2;
  }
  font_tool::font_spec spec;
  const std::string run_dir = argv[1];
  spec.name = argv[2];
  spec.family = argv[3];
  spec.style = argv[4];
  spec.pixel_size = std::stoi(argv[5]);
  spec.atlas_name = argv[6];
  spec.font_file = argv[7];
  spec.page_width = std::stoi(argv[8]);
  std::vector<std::string> texts;
  const std::string append = "--append-atlas=";
  for (int i = 9; i < argc; ++i) {
    const std::string arg = argv[i];
    // The option may stand anywhere after the page width and may be repeated; the lines keep their
    // command line order.
    if (arg.rfind(append, 0) == 0)
      spec.atlas_appendices.push_back(arg.substr(append.size()));
    else
      texts.push_back(arg);
  }
  std::string error;
  const std::vector<char32_t> chars = font_tool::glyph_set(texts, error);
  // Emptiness is the failure signal of glyph_set, and error then names the file that could not be
  // read.
  if (chars.empty()) {
    std::fprintf(stderr, "font_tool: %s\n", error.c_str());
    return 1;
  }
  font_tool::built_font built;
  // The outcome is stored and tested only after FcFini, so the cleanup runs on the failing path as
  // well.
  const bool ok = font_tool::build_font(spec, chars, run_dir, built, error);
  // Fontconfig's caches go before exit, so leak checks see only ours.
  FcFini();
  if (!ok) {
    std::fprintf(stderr, "font_tool: %s: %s\n", spec.name.c_str(), error.c_str());
    return 1;
  }
  // Borrowed characters are a notice on stderr; the exit code stays 0.
  for (char32_t c : built.borrowed)
    std::fprintf(stderr, "font_tool: %s: U+%04X drawn from the fallback face\n", spec.name.c_str(),
                 static_cast<unsigned>(c));
  std::printf("font_tool: %s: %d glyphs on %d page(s), %d kerning pairs\n", spec.name.c_str(), built.glyphs,
              built.pages, built.kerning_pairs);
  return 0;
}
