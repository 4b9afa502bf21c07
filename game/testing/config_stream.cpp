/*
 * Decodes the bytes of config.stream into plain structs in a single pass from front to back. The
 * decoder's statements stand in the order of the fields in the file, so moving one breaks all that
 * follow. They share one cursor inside bytes_in, whose reads all go through take(), which checks
 * the length before it advances. A mismatch throws config_stream_error with the cursor's position,
 * and try_read_config_stream turns that into false and a reason.
 */
#include "game/testing/config_stream.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace krel::testing {
namespace {

// Keeps a reference to the bytes, so the vector must outlive the reader. at_ never passes the
// size, which keeps the subtractions from wrapping.
class bytes_in {
 public:
  explicit bytes_in(const std::vector<std::uint8_t>& b) : bytes_(b) {}

  // The position is the cursor's: an early end names the start of the part that did not fit, a
  // wrong value the byte after it. A bad bool at byte 20 is reported at byte 21.
  [[noreturn]] void fail(const std::string& what) const {
    throw config_stream_error("config.stream at byte " + std::to_string(at_) + ": " + what);
  }
  const std::uint8_t* take(std::size_t n, const char* what) {
    // Compares with what is left instead of adding n to at_, which a huge length from the file
    // could overflow.
    if (bytes_.size() - at_ < n) fail(std::string("ends inside ") + what);
    const std::uint8_t* p = bytes_.data() + at_;
    at_ += n;
    return p;
  }
  std::uint32_t u32(const char* what) {
    const std::uint8_t* p = take(4, what);
    // Lowest byte first, whatever the host's order: 00 04 00 00 gives 1024.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  }
  std::int32_t i32(const char* what) { return std::int32_t(u32(what)); }
  float f32(const char* what) {
    const std::uint32_t bits = u32(what);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  bool flag(const char* what) {
    const std::uint8_t b = *take(1, what);
    if (b > 1) fail(std::string(what) + " is " + std::to_string(b) + ", not a bool");
    return b == 1;
  }
  std::string narrow(const char* what) {
    const std::uint32_t n = u32(what);
    const std::uint8_t* p = take(n, what);
    return std::string(reinterpret_cast<const char*>(p), n);
  }
  // UTF-16LE, returned as UTF-8.
  std::string wide(const char* what) {
    const std::uint32_t n = u32(what);
    // n counts 16-bit units, not bytes. Halving the rest avoids doubling an unchecked n.
    if (n > (bytes_.size() - at_) / 2) fail(std::string("ends inside ") + what);
    const std::uint8_t* p = take(std::size_t(n) * 2, what);
    std::string out;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t c = std::uint32_t(p[2 * i]) | std::uint32_t(p[2 * i + 1]) << 8;
      // A high and a low half make one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600. The ++i skips the low half.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
        const std::uint32_t low = std::uint32_t(p[2 * i + 2]) | std::uint32_t(p[2 * i + 3]) << 8;
        if (low >= 0xDC00 && low < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
      // The code point's size picks one to four bytes: 0xE9 becomes C3 A9.
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 63));
      } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 63));
        out += char(0x80 | (c & 63));
      } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 63));
        out += char(0x80 | (c >> 6 & 63));
        out += char(0x80 | (c & 63));
      }
    }
    return out;
  }
  // A class-version word; a negative one carries the class name after it.
  std::int32_t version(const char* what, std::int32_t maximum) {
    std::int32_t v = i32(what);
    if (v < 0) {
      narrow("class name");
      // Drops the sign bit that announced the name: 0x80000006 becomes version 6.
      v = std::int32_t(std::uint32_t(v) & 0x7FFFFFFFu);
    }
    if (v > maximum) fail(std::string(what) + " version " + std::to_string(v) + " above " + std::to_string(maximum));
    return v;
  }
  std::uint32_t count(const char* what, std::size_t smallest_element) {
    const std::uint32_t n = u32(what);
    // Checked before the caller resizes a vector to n: with 120 bytes left and elements of at
    // least 12, a count of 10 passes and 11 fails.
    if (smallest_element && n > (bytes_.size() - at_) / smallest_element)
      fail(std::string(what) + " of " + std::to_string(n) + " cannot fit in the rest of the file");
    return n;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

config_stream decode_config_stream(const std::vector<std::uint8_t>& bytes) {
  bytes_in in(bytes);
  const std::uint8_t* signature = in.take(8, "the signature");
  if (std::memcmp(signature, "trevlani", 8) != 0) in.fail("no \"trevlani\" signature");
  if (in.u32("the header") != 0 || in.u32("the header") != 0) in.fail("header words are not 0");
  if (in.narrow("the archive kind") != "oarchive") in.fail("archive kind is not \"oarchive\"");

  config_stream s;
  s.version = in.version("the root", 6);
  s.options.sound_volume = in.f32("sound_volume");
  s.options.music_volume = in.f32("music_volume");

  in.version("the high-score list", 0);
  // 12 bytes is an entry with an empty name: version, name length and score, 4 each.
  s.high_scores.resize(in.count("the high-score count", 12));
  for (stream_high_score& h : s.high_scores) {
    in.version("a high score", 0);
    h.name = in.wide("a high-score name");
    h.score = in.i32("a high score");
  }

  in.version("the profile list", 0);
  // 57 bytes is a profile with an empty name: version and name length (8), twelve 32-bit numbers
  // (48) and one flag byte.
  s.profiles.resize(in.count("the profile count", 57));
  for (stream_profile& p : s.profiles) {
    p.version = in.version("a profile", 4);
    p.name = in.wide("a profile name");
    p.score = in.i32("score");
    p.lives = in.i32("lives");
    p.difficulty = in.i32("difficulty");
    p.current_level = in.i32("current_level");
    for (std::int32_t& m : p.max_level) m = in.i32("max_level");
    p.game_complete = in.i32("game_complete");
    p.achievement_mask = in.i32("achievement_mask");
    p.game_interrupted = in.flag("game_interrupted");
    p.last_lost_life_level = in.i32("last lost-life level");
    p.projectile_break_level = in.i32("projectile-break level");
    p.level_page_difficulty = in.i32("level-page difficulty");
  }

  s.options.active_profile = in.i32("the active profile");
  s.options.fullscreen = in.flag("fullscreen");
  s.options.window_width = in.i32("the window width");
  s.options.window_height = in.i32("the window height");
  // Older roots end before this byte, so fixed_camera keeps its false.
  if (s.version == 6) s.options.fixed_camera = in.flag("fixed_camera");
  if (in.left() != 0) in.fail(std::to_string(in.left()) + " bytes after the last field");
  return s;
}

config_stream read_config_stream(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw config_stream_error("cannot open " + path);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return decode_config_stream(bytes);
}

bool try_read_config_stream(const std::string& path, config_stream& out, std::string* why) {
  try {
    // out is assigned only once the whole file has been decoded, so a failure leaves it untouched.
    out = read_config_stream(path);
    return true;
  } catch (const config_stream_error& e) {
    if (why) *why = e.what();
    return false;
  }
}

}  // namespace krel::testing
