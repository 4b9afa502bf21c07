/*
 * Collects the characters a font has to hold: a fixed base of printable ASCII and Russian letters,
 * widened by whatever the given text files contain. glyph_set seeds a std::set, decode_utf8 adds
 * to it file by file, and the set itself gives the code order and removes duplicates.
 */
#include <fstream>
#include <iterator>
#include <set>

#include "font_build.h"

namespace font_tool {

namespace {

// Invalid bytes are skipped; the files are ours and UTF-8.
void decode_utf8(const std::string& s, std::set<char32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0;
    int extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // A broken sequence gives up one byte only, so a good character right behind a stray lead byte
    // is still read: E2 41 yields 'A'.
    i += ok ? extra + 1 : 1;
    if (ok && c >= 0x20 && c <= 0xFFFF && c != 0x7F && c != 0xFEFF && !(c >= 0xD800 && c < 0xE000)) out.insert(c);
  }
}

}  // namespace

std::vector<char32_t> glyph_set(const std::vector<std::string>& text_files, std::string& error) {
  std::set<char32_t> chars;
  for (char32_t c = 0x20; c < 0x7F; ++c) chars.insert(c);
  chars.insert(0x401);
  chars.insert(0x451);
  for (char32_t c = 0x410; c <= 0x44F; ++c) chars.insert(c);
  for (const std::string& path : text_files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read " + path;
      // A successful result holds at least the base characters, so an empty one can only mean a
      // file that did not open.
      return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decode_utf8(text, chars);
  }
  return {chars.begin(), chars.end()};
}

}  // namespace font_tool
