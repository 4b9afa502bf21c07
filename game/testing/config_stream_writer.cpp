/*
 * Turns a config_stream into the bytes of the file and offers a ready state for a test to edit
 * first. encode_config_stream lists the fields in the order in which decode_config_stream takes
 * them, so a change to one needs the same change in the other. The bytes are complete in memory
 * before the file is opened.
 */
#include "game/testing/config_stream_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace krel::testing {
namespace {

class bytes_out {
 public:
  void u32(std::uint32_t v) {
    // Lowest byte first: 1024 is written as 00 04 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(std::uint32_t(v)); }
  void f32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    u32(bits);
  }
  void flag(bool b) { bytes.push_back(b ? 1 : 0); }
  void narrow(const std::string& s) {
    u32(std::uint32_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // UTF-8 in, UTF-16LE out.
  void wide(const std::string& utf8) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      // The lead byte tells how many bytes follow, and the shifted mask keeps its payload bits: C3
      // A9 has one more, so C3 & 1F = 3, then 3 << 6 | 29 = E9 (hex).
      const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
      std::uint32_t c = extra == 0 ? b : b & (0x3Fu >> extra);
      for (int k = 1; k <= extra && i + std::size_t(k) < utf8.size(); ++k)
        c = c << 6 | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 63u);
      i += std::size_t(extra) + 1;
      // Beyond 16 bits a pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      if (c >= 0x10000) {
        units.push_back(std::uint16_t(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(std::uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        units.push_back(std::uint16_t(c));
      }
    }
    // The length counts 16-bit units and comes before them, so the text is converted in full
    // first.
    u32(std::uint32_t(units.size()));
    for (const std::uint16_t u : units) {
      bytes.push_back(std::uint8_t(u));
      bytes.push_back(std::uint8_t(u >> 8));
    }
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace

std::vector<std::uint8_t> encode_config_stream(const config_stream& s) {
  bytes_out out;
  // The signature is eight bare bytes, while the archive kind after the two zero words carries its
  // length.
  out.bytes = {'t', 'r', 'e', 'v', 'l', 'a', 'n', 'i'};
  out.u32(0);
  out.u32(0);
  out.narrow("oarchive");
  // Fixed, as is the 4 of each profile: the version members of s and its profiles are not
  // consulted, because the fields written are those of the newest layout.
  out.i32(6);
  out.f32(s.options.sound_volume);
  out.f32(s.options.music_volume);
  out.i32(0);
  out.u32(std::uint32_t(s.high_scores.size()));
  for (const stream_high_score& h : s.high_scores) {
    out.i32(0);
    out.wide(h.name);
    out.i32(h.score);
  }
  out.i32(0);
  out.u32(std::uint32_t(s.profiles.size()));
  for (const stream_profile& p : s.profiles) {
    out.i32(4);
    out.wide(p.name);
    out.i32(p.score);
    out.i32(p.lives);
    out.i32(p.difficulty);
    out.i32(p.current_level);
    for (const std::int32_t m : p.max_level) out.i32(m);
    out.i32(p.game_complete);
    out.i32(p.achievement_mask);
    out.flag(p.game_interrupted);
    out.i32(p.last_lost_life_level);
    out.i32(p.projectile_break_level);
    out.i32(p.level_page_difficulty);
  }
  out.i32(s.options.active_profile);
  out.flag(s.options.fullscreen);
  out.i32(s.options.window_width);
  out.i32(s.options.window_height);
  out.flag(s.options.fixed_camera);
  return out.bytes;
}

bool write_config_stream(const config_stream& s, const std::string& path) {
  std::error_code ignored;
  // An error here can be ignored: without the folder the open below fails, and the result is
  // false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const std::vector<std::uint8_t> bytes = encode_config_stream(s);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A stream keeps its failed state, so this one test covers the open, the write and the flush.
  return bool(f.flush());
}

config_stream new_config_stream(const std::string& profile_name) {
  config_stream s;
  s.version = 6;
  s.options.sound_volume = 1.0f;
  s.options.music_volume = 1.0f;
  s.options.window_width = 1024;
  s.options.window_height = 768;
  // Scores fall from 10000 to 1000 in steps of 1000.
  for (int k = 0; k < 10; ++k) s.high_scores.push_back({"Player", 10000 - 1000 * k});
  stream_profile p;
  p.name = profile_name;
  p.lives = 3;
  p.current_level = 1;
  p.max_level = {1, 1, 1};
  p.last_lost_life_level = 1;
  s.profiles.push_back(p);
  return s;
}

}  // namespace krel::testing
