/*
 * Turns level source text into level_data and back. The parser's constructor first cuts the whole
 * text into lines of tokens, then run() walks those lines and hands each block to the function for
 * its keyword, all sharing one index into the lines. The first mistake throws a parse_error that
 * carries the source name and line number, so no partial level is ever returned. Writing goes the
 * other way: format() spells out each field in full, using number and string forms that the parser
 * reads back unchanged.
 */
#include "tools/level_tool/level_source.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace krel::level_source {

namespace {

// A quoted token keeps a fixed placeholder in text, for use in error messages, and its real
// contents in wide. Code that compares text with a keyword also checks quoted.
struct token {
  std::string text;    // a bare word
  std::wstring wide;   // a quoted string, decoded
  bool quoted = false;
};

// Writes UTF-16 units whatever the width of wchar_t. For 1F600, taking away 10000 leaves F600; its
// upper bits, 3D, give D83D and its lower ten bits, 200, give DE00.
void append_unit_or_pair(std::wstring& out, std::uint32_t value) {
  if (value >= 0x10000) {
    value -= 0x10000;
    out.push_back(wchar_t(0xD800 + (value >> 10)));
    out.push_back(wchar_t(0xDC00 + (value & 0x3FF)));
  } else {
    out.push_back(wchar_t(value));
  }
}

// All the text is split in the constructor and lines_ is not changed afterwards, which is what
// lets block() hand out pointers into it.
class parser {
 public:
  parser(const std::string& text, const std::string& name) : name_(name) { split_lines(text); }

  level_data run();

 private:
  // Only lines with at least one token are stored, so tokens[0] always exists. The number is the
  // line's place in the source, with blank and comment lines counted.
  struct line {
    int number;
    std::vector<token> tokens;
  };

  [[noreturn]] void fail(int line_number, const std::string& message) const {
    throw parse_error(name_ + ":" + std::to_string(line_number) + ": " + message);
  }

  void split_lines(const std::string& text);
  std::wstring decode(const std::string& utf8, int line_number) const;
  float number(const line& l, std::size_t i) const;
  std::int32_t integer(const line& l, std::size_t i) const;
  void expect_count(const line& l, std::size_t count) const;
  std::wstring string_arg(const line& l) const;

  // Returns the block's lines up to (not including) "end".
  std::vector<const line*> block(std::size_t& at);

  bool transform_key(const line& l, const std::string& prefix, level_transform& t, std::set<std::string>& seen);
  void parse_brick(std::size_t& at, level_data& out);
  void parse_outline(std::size_t& at, level_data& out);
  void parse_surrounding(std::size_t& at, level_data& out);

  std::string name_;
  std::vector<line> lines_;
};

// Goes through the text once, character by character. Blanks separate tokens, but a quote or a #
// also ends a bare word, so box#note gives the word box and a comment.
void parser::split_lines(const std::string& text) {
  std::size_t i = 0;
  int number = 1;
  line current{number, {}};
  // The number goes up even when nothing is stored, which keeps error messages in step with the
  // source file.
  auto finish_line = [&] {
    if (!current.tokens.empty()) lines_.push_back(current);
    current = line{++number, {}};
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      finish_line();
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      token t;
      t.quoted = true;
      t.text = "\"...\"";
      std::string pending;  // UTF-8 bytes not yet decoded
      ++i;
      bool closed = false;
      while (i < text.size() && text[i] != '\n') {
        char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          pending.push_back(d);
          continue;
        }
        // A backslash as the very last character leaves closed false, so it is reported below as a
        // string not closed.
        if (i >= text.size()) break;
        char e = text[i++];
        if (e == '"' || e == '\\') {
          pending.push_back(e);
        } else if (e == 'n') {
          pending.push_back('\n');
        } else if (e == 't') {
          pending.push_back('\t');
        } else if (e == 'u' && i < text.size() && text[i] == '{') {
          std::size_t close = text.find('}', i);
          unsigned value = 0;
          // i stands on the opening brace, so a distance of 7 to the closing one allows six hex
          // digits, enough for 10FFFF. Empty braces are refused too.
          if (close == std::string::npos || close == i + 1 || close - i > 7) fail(number, "bad \\u{...} escape");
          auto r = std::from_chars(text.data() + i + 1, text.data() + close, value, 16);
          if (r.ec != std::errc() || r.ptr != text.data() + close || value > 0x10FFFF)
            fail(number, "bad \\u{...} escape");
          // The bytes gathered so far are decoded first to keep the characters in order. It also
          // means an escape cannot sit inside a multi-byte character: the cut-off half fails to
          // decode.
          t.wide += decode(pending, number);
          pending.clear();
          // Up to FFFF one code unit as it stands (a lone surrogate too),
          // above that a code point written as a surrogate pair.
          append_unit_or_pair(t.wide, value);
          i = close + 1;
        } else {
          fail(number, std::string("unknown escape \\") + e);
        }
      }
      if (!closed) fail(number, "string not closed");
      t.wide += decode(pending, number);
      current.tokens.push_back(std::move(t));
    } else {
      token t;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n' &&
             text[i] != '#' && text[i] != '"')
        t.text.push_back(text[i++]);
      current.tokens.push_back(std::move(t));
    }
  }
  // The last line may have no newline after it, so it is stored here.
  finish_line();
}

// Strict UTF-8 decoding into UTF-16 units. The bytes C3 A9 have one extra byte and give (3 << 6) |
// 29 hex = E9.
std::wstring parser::decode(const std::string& s, int line_number) const {
  std::wstring out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many bytes follow it; -1 marks a byte that cannot start a
    // character. The test for -1 must come first below, since the value is then cast to an
    // unsigned type.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + std::size_t(extra) >= s.size())
      fail(line_number, "text is not valid UTF-8");
    std::uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
      if ((c & 0xC0) != 0x80) fail(line_number, "text is not valid UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      fail(line_number, "text is not valid UTF-8");
    append_unit_or_pair(out, cp);
    i += std::size_t(extra) + 1;
  }
  return out;
}

// The whole token has to be used up, so 1.5x fails, and so do inf and nan even though from_chars
// can read them. A leading plus sign is not accepted either.
float parser::number(const line& l, std::size_t i) const {
  const token& t = l.tokens[i];
  float value = 0;
  auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
  if (t.quoted || r.ec != std::errc() || r.ptr != t.text.data() + t.text.size() || !std::isfinite(value))
    fail(l.number, "'" + t.text + "' is not a number");
  return value;
}

// 3.0 fails because reading stops at the point, and a value outside 32 bits fails through the
// error code.
std::int32_t parser::integer(const line& l, std::size_t i) const {
  const token& t = l.tokens[i];
  std::int32_t value = 0;
  auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
  if (t.quoted || r.ec != std::errc() || r.ptr != t.text.data() + t.text.size())
    fail(l.number, "'" + t.text + "' is not a whole number");
  return value;
}

// The count includes the key itself, hence the one taken off in the message: position is checked
// against 4 and reported as taking 3 values.
void parser::expect_count(const line& l, std::size_t count) const {
  if (l.tokens.size() != count)
    fail(l.number, "'" + l.tokens[0].text + "' takes " + std::to_string(count - 1) + " value(s)");
}

std::wstring parser::string_arg(const line& l) const {
  expect_count(l, 2);
  if (!l.tokens[1].quoted) fail(l.number, "'" + l.tokens[0].text + "' takes a quoted name");
  return l.tokens[1].wide;
}

// On entry at is the block's opening line; on return it is the line after end, ready for run().
// Blocks do not nest, since the first end closes the block.
std::vector<const parser::line*> parser::block(std::size_t& at) {
  int start = lines_[at].number;
  std::vector<const line*> body;
  for (++at; at < lines_.size(); ++at) {
    const line& l = lines_[at];
    if (!l.tokens[0].quoted && l.tokens[0].text == "end") {
      expect_count(l, 1);
      ++at;
      return body;
    }
    body.push_back(&l);
  }
  // Reported at the opening line, because by now the end of the text has been reached.
  fail(start, "block has no 'end'");
}

// Returns false when the key is not a transform key under this prefix, so that the caller can try
// its other keys. A key that does match but has bad values throws instead.
bool parser::transform_key(const line& l, const std::string& prefix, level_transform& t,
                           std::set<std::string>& seen) {
  const std::string& key = l.tokens[0].text;
  if (key.compare(0, prefix.size(), prefix) != 0) return false;
  std::string rest = key.substr(prefix.size());
  // yaw and rotation set the same field, so they share one slot and giving both counts as a
  // duplicate.
  std::string slot = rest == "yaw" ? "rotation" : rest;
  if (rest == "position") {
    expect_count(l, 4);
    t.position = {number(l, 1), number(l, 2), number(l, 3)};
  } else if (rest == "rotation") {
    expect_count(l, 5);
    t.rotation = {number(l, 1), number(l, 2), number(l, 3), number(l, 4)};
  } else if (rest == "yaw") {
    expect_count(l, 2);
    // Degrees about the y axis (up).
    double half = number(l, 1) * 3.14159265358979323846 / 360.0;
    // A quaternion takes half the angle, which is why the degrees are divided by 360 and not 180.
    // A yaw of 90 gives a half angle of pi/4 and the rotation (0, 0.7071, 0, 0.7071).
    t.rotation = {0, float(std::sin(half)), 0, float(std::cos(half))};
  } else if (rest == "scale") {
    // One value scales all three axes alike; otherwise there must be exactly three.
    if (l.tokens.size() == 2) {
      float s = number(l, 1);
      t.scale = {s, s, s};
    } else {
      expect_count(l, 4);
      t.scale = {number(l, 1), number(l, 2), number(l, 3)};
    }
  } else {
    return false;
  }
  if (!seen.insert(prefix + slot).second) fail(l.number, "'" + prefix + slot + "' given twice");
  return true;
}

// Starting value for the transforms in a block, so keys left out mean no move, no turn and a scale
// of 1.
level_transform identity_transform() {
  level_transform t;
  t.rotation = {0, 0, 0, 1};
  t.scale = {1, 1, 1};
  return t;
}

// One block can give many bricks that differ only in position. Only box is required; a transform
// left out stays the identity.
void parser::parse_brick(std::size_t& at, level_data& out) {
  const line& head = lines_[at];
  level_brick b;
  b.class_name = string_arg(head);
  b.placement = identity_transform();
  b.box_transform = identity_transform();
  std::vector<std::pair<level_vec3, std::int32_t>> repeats;
  std::set<std::string> seen;
  bool has_box = false;
  for (const line* l : block(at)) {
    const std::string& key = l->tokens[0].text;
    if (l->tokens[0].quoted) fail(l->number, "expected a key, found a string");
    if (transform_key(*l, "box_", b.box_transform, seen) || transform_key(*l, "", b.placement, seen)) continue;
    // Handled before the duplicate check because this key may appear twice. Two lines multiply:
    // counts of 3 and 2 give 6 bricks, and the limits allow up to 1000 x 1000 from one block.
    if (key == "repeat") {
      expect_count(*l, 5);
      std::int32_t n = integer(*l, 1);
      if (n < 1 || n > 1000) fail(l->number, "repeat count must be 1..1000");
      if (repeats.size() == 2) fail(l->number, "at most two 'repeat' lines");
      repeats.push_back({{number(*l, 2), number(*l, 3), number(*l, 4)}, n});
      continue;
    }
    if (!seen.insert(key).second) fail(l->number, "'" + key + "' given twice");
    if (key == "box") {
      expect_count(*l, 7);
      b.box = {{number(*l, 1), number(*l, 2), number(*l, 3)}, {number(*l, 4), number(*l, 5), number(*l, 6)}};
      has_box = true;
    } else if (key == "mesh") {
      b.mesh = string_arg(*l);
    } else if (key == "material") {
      b.material = string_arg(*l);
    } else if (key == "texture") {
      b.texture = string_arg(*l);
    } else {
      fail(l->number, "unknown key '" + key + "' in a brick");
    }
  }
  if (!has_box) fail(head.number, "brick has no 'box'");
  while (repeats.size() < 2) repeats.push_back({{0, 0, 0}, 1});
  // Kept apart because the loops overwrite the position in b. A missing repeat was filled in as a
  // count of 1 with no step, so both loops always run at least once.
  const level_vec3 origin = b.placement.position;
  // The first repeat line runs fastest. With steps of 2 in x three times and 1 in z twice, the
  // bricks come out at x 0, 2, 4 for z 0 and then again for z 1, relative to the origin.
  for (std::int32_t j = 0; j < repeats[1].second; ++j) {
    for (std::int32_t i = 0; i < repeats[0].second; ++i) {
      const level_vec3& a = repeats[0].first;
      const level_vec3& c = repeats[1].first;
      // Going through the sum could turn a written -0 into +0, and the level would then not read
      // back bit for bit.
      if (i == 0 && j == 0) {
        b.placement.position = origin;  // exactly as written
        out.bricks.push_back(b);
        continue;
      }
      // Each position is worked out from the origin, not from the brick before it, so rounding
      // errors do not add up along a row.
      b.placement.position = {origin.x + float(i) * a.x + float(j) * c.x, origin.y + float(i) * a.y + float(j) * c.y,
                              origin.z + float(i) * a.z + float(j) * c.z};
      out.bricks.push_back(b);
    }
  }
}

// Points are kept in the order written, and their number is not checked here.
void parser::parse_outline(std::size_t& at, level_data& out) {
  expect_count(lines_[at], 1);
  level_outline o;
  for (const line* l : block(at)) {
    if (l->tokens[0].quoted || l->tokens[0].text != "point") fail(l->number, "an outline holds only 'point' lines");
    expect_count(*l, 3);
    o.points.push_back({number(*l, 1), number(*l, 2)});
  }
  out.outlines.push_back(std::move(o));
}

// Takes its kind number from the opening line. Unlike a brick it has no required keys and cannot
// be repeated.
void parser::parse_surrounding(std::size_t& at, level_data& out) {
  const line& head = lines_[at];
  expect_count(head, 2);
  level_surrounding s;
  s.kind = integer(head, 1);
  s.transform = identity_transform();
  std::set<std::string> seen;
  for (const line* l : block(at)) {
    const std::string& key = l->tokens[0].text;
    if (l->tokens[0].quoted) fail(l->number, "expected a key, found a string");
    if (transform_key(*l, "", s.transform, seen)) continue;
    if (!seen.insert(key).second) fail(l->number, "'" + key + "' given twice");
    if (key == "mesh") {
      s.mesh = string_arg(*l);
    } else if (key == "effect") {
      s.effect = string_arg(*l);
    } else if (key == "material") {
      s.material = string_arg(*l);
    } else if (key == "texture") {
      s.texture = string_arg(*l);
    } else {
      fail(l->number, "unknown key '" + key + "' in a surrounding");
    }
  }
  out.surroundings.push_back(std::move(s));
}

// Each block function must leave at beyond its block's end, or this loop would not move on.
level_data parser::run() {
  level_data out;
  std::size_t at = 0;
  while (at < lines_.size()) {
    const line& l = lines_[at];
    const std::string& key = l.tokens[0].text;
    if (l.tokens[0].quoted) fail(l.number, "expected 'brick', 'outline' or 'surrounding'");
    if (key == "brick")
      parse_brick(at, out);
    else if (key == "outline")
      parse_outline(at, out);
    else if (key == "surrounding")
      parse_surrounding(at, out);
    else
      fail(l.number, "expected 'brick', 'outline' or 'surrounding', found '" + key + "'");
  }
  return out;
}

// Shortest text that reads back as exactly the same float.
std::string float_text(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The reverse of the string reading in split_lines: the result is a quoted token that decodes to
// the same units.
std::string quoted(const std::wstring& w) {
  std::string out = "\"";
  auto escape = [&out](std::uint32_t unit) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, unit, 16);
    out += "\\u{" + std::string(buf, r.ptr) + "}";
  };
  for (std::size_t i = 0; i < w.size(); ++i) {
    // Only the low 16 bits count as a unit, which also removes any sign extension where wchar_t is
    // signed.
    auto u = std::uint32_t(w[i]) & 0xFFFF;
    std::uint32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < w.size() && (std::uint32_t(w[i + 1]) & 0xFC00) == 0xDC00) {
      // Joins a surrogate pair so that it is written as one four-byte character: D83D DE00 becomes
      // 10000 + F400 + 200 = 1F600 hex. The extra step of i passes over the second half.
      cp = 0x10000 + ((u - 0xD800) << 10) + ((std::uint32_t(w[i + 1]) & 0xFFFF) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      escape(u);  // a lone surrogate is kept as it is
      continue;
    }
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += char(cp);
    } else if (cp < 0x20 || cp == 0x7F) {
      escape(cp);
    } else if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out + "\"";
}

// The rotation is always written as four numbers, never as yaw, because going through degrees
// would lose exactness.
void put_transform(std::ostringstream& out, const std::string& prefix, const level_transform& t) {
  out << "  " << prefix << "position " << float_text(t.position.x) << ' ' << float_text(t.position.y) << ' '
      << float_text(t.position.z) << '\n';
  out << "  " << prefix << "rotation " << float_text(t.rotation.x) << ' ' << float_text(t.rotation.y) << ' '
      << float_text(t.rotation.z) << ' ' << float_text(t.rotation.w) << '\n';
  out << "  " << prefix << "scale " << float_text(t.scale.x) << ' ' << float_text(t.scale.y) << ' '
      << float_text(t.scale.z) << '\n';
}

}  // namespace

level_data parse(const std::string& text, const std::string& name) { return parser(text, name).run(); }

// Repeated bricks come out as separate blocks, since the level no longer knows about the repeat.
// Blocks are grouped by kind, which changes nothing on reading because each kind has its own list
// and keeps its order there.
std::string format(const level_data& level) {
  std::ostringstream out;
  for (const level_brick& b : level.bricks) {
    out << "brick " << quoted(b.class_name) << '\n';
    put_transform(out, "", b.placement);
    put_transform(out, "box_", b.box_transform);
    out << "  box " << float_text(b.box.minimum.x) << ' ' << float_text(b.box.minimum.y) << ' '
        << float_text(b.box.minimum.z) << ' ' << float_text(b.box.maximum.x) << ' ' << float_text(b.box.maximum.y)
        << ' ' << float_text(b.box.maximum.z) << '\n';
    out << "  mesh " << quoted(b.mesh) << "\n  material " << quoted(b.material) << "\n  texture "
        << quoted(b.texture) << "\nend\n\n";
  }
  for (const level_outline& o : level.outlines) {
    out << "outline\n";
    for (const level_vec2& p : o.points) out << "  point " << float_text(p.x) << ' ' << float_text(p.y) << '\n';
    out << "end\n\n";
  }
  for (const level_surrounding& s : level.surroundings) {
    out << "surrounding " << s.kind << '\n';
    put_transform(out, "", s.transform);
    out << "  mesh " << quoted(s.mesh) << "\n  effect " << quoted(s.effect) << "\n  material " << quoted(s.material)
        << "\n  texture " << quoted(s.texture) << "\nend\n\n";
  }
  return out.str();
}

}  // namespace krel::level_source
