#pragma once
// Renders one of the game's bitmap fonts from an installed face: the glyph
// images packed into texture pages, the atlas that says where each one is,
// and the font file with advances, pen offsets, line height and kerning
// pairs taken from the face.
#include <cstdint>
#include <string>
#include <vector>

namespace font_tool {

struct font_spec {
  std::string name;         // image names are name + "_" + code
  std::string family;       // found through fontconfig, must match exactly
  std::string style;        // "Bold", "SemiBold", ...
  int pixel_size = 32;      // em size in pixels at 1024 x 768
  std::string atlas_name;   // data/atlas/<atlas_name>.tai
  std::string font_file;    // config/font/<font_file>.sp
  int page_width = 512;
  // Atlas lines of other pictures, appended after the glyphs' own.
  std::vector<std::string> atlas_appendices;
};

struct built_font {
  int glyphs = 0, kerning_pairs = 0, pages = 0;
  std::vector<char32_t> borrowed;  // characters the face lacks, drawn from the fallback face
};

// Basic Latin, the Russian alphabet and every character of the text files
// (UTF-8), each once, in code order; nothing below the space or above the
// 16-bit range.
std::vector<char32_t> glyph_set(const std::vector<std::string>& text_files, std::string& error);

// Writes into run_dir: data/atlas/<atlas>.tai, data/texture/font/<name>_<n>.png
// and config/font/<font_file>.sp. False with a reason on failure.
bool build_font(const font_spec& spec, const std::vector<char32_t>& chars, const std::string& run_dir,
                built_font& result, std::string& error);

}  // namespace font_tool
