// menu_art <data folder>: draws the menu's pictures into texture/menu/, the
// level thumbnails from the built level/LevelNN.lev files (a level not built
// yet gets a "coming soon" picture), and writes atlas/menu_gui.tai.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>

#include "atlas_layout.h"
#include "lettering.h"
#include "game/level/level_reader.h"

namespace {

std::optional<krel::level_data> read_level(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  krel::level_data level;
  krel::read_level_bytes(bytes.data(), bytes.size(), level);
  return level;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menu_art <data folder>\n");
    return 2;
  }
  const std::string data = argv[1];
  // However it ends, the faces close first, so leak checks see only ours.
  struct closer {
    ~closer() { menu_art::close_faces(); }
  } faces;
  try {
    std::vector<content_gen::image> thumbnails;
    for (int n = 1; n <= menu_art::level_positions; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "/level/Level%02d.lev", n);
      const std::optional<krel::level_data> level = read_level(data + name);
      for (bool pressed : {false, true})
        thumbnails.push_back(menu_art::level_thumbnail(level ? &*level : nullptr, n, pressed));
    }
    std::string atlas;
    for (const menu_art::written_file& f : menu_art::lay_out(menu_art::menu_images(), thumbnails, atlas))
      if (!content_gen::write_file(data + "/" + f.path, f.bytes)) {
        std::fprintf(stderr, "menu_art: cannot write %s\n", f.path.c_str());
        return 1;
      }
    if (!content_gen::write_file(data + "/atlas/menu_gui.tai", atlas)) {
      std::fprintf(stderr, "menu_art: cannot write atlas/menu_gui.tai\n");
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "menu_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
