/*
 * Turns a short text pattern into the full source of a level. The generator splits the text into
 * lines and reads them one statement at a time, collecting the field, the islands, the theme and
 * the placed bricks; letters stand for a brick class and mesh through a legend. Only when all
 * lines are read does it write anything: outlines first, then scenery derived from the field, then
 * the bricks. Mistakes found on the way are thrown as pattern_error with the pattern's name and
 * line.
 */
#include "tools/level_gen/level_pattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace krel::level_pattern {

namespace {

constexpr double k_pi = 3.14159265358979323846;

struct mesh_shape {
  const char* name;
  float box[6];  // min x y z, max x y z in the brick's own space
};

// The brick meshes of the run folder and the boxes that fit them.
const mesh_shape k_meshes[] = {
    {"block", {-1.0f, 0.0f, -0.5f, 1.0f, 0.8f, 0.5f}},   {"long", {-1.5f, 0.0f, -0.5f, 1.5f, 0.8f, 0.5f}},
    {"rounded", {-1.0f, 0.0f, -0.5f, 1.0f, 0.8f, 0.5f}}, {"plate", {-1.0f, 0.0f, -0.5f, 1.0f, 0.3f, 0.5f}},
    {"hexagon", {-0.6f, 0.0f, -0.52f, 0.6f, 0.8f, 0.52f}}, {"cross", {-0.8f, 0.0f, -0.8f, 0.8f, 0.8f, 0.8f}},
    {"crystal", {-0.6f, 0.0f, -0.6f, 0.6f, 1.0f, 0.6f}}, {"pulsar", {-1.0f, 0.0f, -0.5f, 1.0f, 0.8f, 0.5f}},
};

struct class_look {
  const char* name;
  const char* material;
  const char* texture;
};

// Each class keeps one look everywhere, so a player learns it once.
const class_look k_classes[] = {
    {"stone", "brick.stone", "brick/stone"},
    {"cracked_stone", "brick.cracked_stone", "brick/cracked_stone"},
    {"glass", "brick.glass", "brick/glass"},
    {"crystal", "brick.crystal", "brick/crystal"},
    {"metal", "brick.metal", "brick/metal"},
    {"armoured", "brick.armoured", "brick/metal"},
    {"spinner", "brick.spinner", "brick/spinner"},
    {"pulsar", "brick.pulsar", "brick/pulsar"},
};

// What a letter stands for. The names must be in k_classes and k_meshes; yaw is in degrees and is
// added to the turn that a statement gives the brick.
struct legend_entry {
  std::string cls;
  std::string mesh;
  float yaw = 0.0f;
};

// The letters every pattern may use without a legend line.
std::map<char, legend_entry> default_legend() {
  // Built anew for each generator, so a pattern's own legend lines can replace letters without
  // touching other patterns.
  return {
      {'s', {"stone", "block"}},          {'S', {"stone", "long"}},        {'r', {"stone", "rounded"}},
      {'c', {"cracked_stone", "block"}},  {'C', {"cracked_stone", "long"}}, {'e', {"cracked_stone", "rounded"}},
      {'g', {"glass", "plate"}},          {'G', {"glass", "block"}},       {'h', {"glass", "hexagon"}},
      {'k', {"crystal", "crystal"}},      {'H', {"crystal", "hexagon"}},   {'m', {"metal", "rounded"}},
      {'M', {"metal", "long"}},           {'b', {"metal", "block"}},       {'a', {"armoured", "block"}},
      {'A', {"armoured", "long"}},        {'x', {"spinner", "cross"}},     {'p', {"pulsar", "pulsar"}},
  };
}

struct theme {
  const char* name;
  const char* rim_material;
  const char* rim_texture;
  const char* cap_material;
  const char* cap_texture;
  const char* floor_texture;
  const char* corner_effect;
};

// The first theme is the one used when a pattern names none.
const theme k_themes[] = {
    {"steel", "surrounding.metal", "brick/metal", "surrounding.glow", "white", "brick/metal", "torch"},
    {"rock", "surrounding.rock", "stone", "surrounding.glow", "white", "stone", "torch"},
    {"glass", "surrounding.alpha", "brick/glass", "surrounding.glow", "white", "brick/crystal", "sparkles"},
    {"ember", "surrounding.metal", "brick/pulsar", "surrounding.add", "brick/pulsar", "brick/metal", "torch"},
};

struct point {
  double x = 0, z = 0;
};

// One brick ready to be written. Its yaw already includes look.yaw, which must not be added a
// second time.
struct placed {
  legend_entry look;
  double x, z, yaw;
};

// Centre, then full width and depth, not half sizes.
struct island {
  double x, z, w, d;
};

// Six significant digits at most. Tiny remainders become a plain 0, so a cosine of 90 degrees does
// not print as something like 3e-16, nor a negative zero as -0.
std::string num(double v) {
  if (std::fabs(v) < 5e-7) v = 0.0;
  std::ostringstream o;
  o.precision(6);
  o << v;
  return o.str();
}

// Parser and writer in one, good for a single run: the statements fill the members, and emit reads
// them once parsing is over.
class generator {
 public:
  generator(const std::string& text, const std::string& name) : name_(name), legend_(default_legend()) {
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines_.push_back(l);
  }

  std::string run() {
    // The line index is a member and not a local because grid moves it on over its own rows.
    for (line_ = 0; line_ < lines_.size(); ++line_) statement();
    if (field_.empty()) fail("no field");
    if (!theme_) theme_ = &k_themes[0];
    return emit();
  }

 private:
  // Never returns, so the lookups that end in it need no value after it. line_ counts from 0,
  // messages from 1.
  [[noreturn]] void fail(const std::string& message) const {
    throw pattern_error(name_ + ":" + std::to_string(line_ + 1) + ": " + message);
  }

  // Words and "quoted rows" of the current line, comments dropped.
  std::vector<std::string> words(const std::string& l, std::vector<bool>* quoted = nullptr) const {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < l.size()) {
      if (l[i] == '#') break;
      if (std::isspace(static_cast<unsigned char>(l[i]))) {
        ++i;
        continue;
      }
      if (l[i] == '"') {
        // A quoted part is taken whole, so '#' and spaces inside it survive. The quotes themselves
        // are dropped, which is why the caller can ask for the quoted flags, kept in step with the
        // words.
        const std::size_t end = l.find('"', i + 1);
        if (end == std::string::npos) fail("unclosed quote");
        out.push_back(l.substr(i + 1, end - i - 1));
        if (quoted) quoted->push_back(true);
        i = end + 1;
        continue;
      }
      std::size_t end = i;
      while (end < l.size() && !std::isspace(static_cast<unsigned char>(l[end])) && l[end] != '#') ++end;
      out.push_back(l.substr(i, end - i));
      if (quoted) quoted->push_back(false);
      i = end;
    }
    return out;
  }

  double number(const std::string& w) const {
    double v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be consumed, so "3x" is refused instead of being read as 3.
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) fail("'" + w + "' is not a number");
    return v;
  }

  // The limits include the keyword itself, while the message counts only the values: limits of 4
  // and 5 read as "takes 3 to 4 values".
  void count(const std::vector<std::string>& w, std::size_t least, std::size_t most) const {
    if (w.size() < least || w.size() > most) fail("'" + w[0] + "' takes " + std::to_string(least - 1) +
                                                  (most > least ? " to " + std::to_string(most - 1) : "") +
                                                  " values");
  }

  // The reference points into the legend. Callers copy the entry into the brick, so a later legend
  // line changes only the bricks placed after it.
  const legend_entry& look(const std::string& w) const {
    if (w.size() != 1) fail("'" + w + "' is not one letter");
    const auto found = legend_.find(w[0]);
    if (found == legend_.end()) fail(std::string("no legend for '") + w[0] + "'");
    return found->second;
  }

  void statement() {
    const std::vector<std::string> w = words(lines_[line_]);
    if (w.empty()) return;
    const std::string& key = w[0];
    if (key == "title") {
      // Taken from the raw line and not from the words, so a title keeps its spacing, quotes and
      // '#'.
      title_ = lines_[line_].substr(lines_[line_].find("title") + 5);
      while (!title_.empty() && std::isspace(static_cast<unsigned char>(title_.front()))) title_.erase(0, 1);
    } else if (key == "field") {
      field(w);
    } else if (key == "theme") {
      count(w, 2, 2);
      for (const theme& t : k_themes)
        if (w[1] == t.name) theme_ = &t;
      // An earlier theme line may have set theme_ already, so a non-null pointer alone does not
      // prove that this name was found.
      if (!theme_ || w[1] != theme_->name) fail("no theme '" + w[1] + "'");
    } else if (key == "legend") {
      count(w, 4, 5);
      // '.' is kept back because it marks an empty cell in a grid.
      if (w[1].size() != 1 || w[1][0] == '.') fail("a legend letter is one character other than '.'");
      // Checked here, where the line number is still right; the lookups in emit come after the
      // last line.
      known_class(w[2]);
      known_mesh(w[3]);
      legend_[w[1][0]] = {w[2], w[3], w.size() == 5 ? float(number(w[4])) : 0.0f};
    } else if (key == "island") {
      count(w, 5, 5);
      islands_.push_back({number(w[1]), number(w[2]), number(w[3]), number(w[4])});
      // Its walls are a unit thick on the inside; a thinner island would
      // have them stick out into the field unseen.
      if (islands_.back().w < 2.0 || islands_.back().d < 2.0) fail("an island narrower than 2 has walls outside it");
    } else if (key == "at") {
      count(w, 4, 5);
      const legend_entry& l = look(w[1]);
      bricks_.push_back({l, number(w[2]), number(w[3]), l.yaw + (w.size() == 5 ? number(w[4]) : 0.0)});
    } else if (key == "ring" || key == "arc") {
      ring(w, key == "arc");
    } else if (key == "grid") {
      grid(w);
    } else {
      fail("unknown statement '" + key + "'");
    }
  }

  void known_class(const std::string& c) const {
    for (const class_look& k : k_classes)
      if (c == k.name) return;
    fail("no brick class '" + c + "'");
  }
  void known_mesh(const std::string& m) const {
    for (const mesh_shape& k : k_meshes)
      if (m == k.name) return;
    fail("no brick mesh '" + m + "'");
  }

  // field rect W D | field poly x z x z ... (clockwise seen from above)
  void field(const std::vector<std::string>& w) {
    if (!field_.empty()) fail("a second field");
    if (w.size() >= 2 && w[1] == "rect") {
      count(w, 4, 4);
      // Centred on x = 0 with its near edge at z = 0: "rect 20 30" gives (-10, 0), (-10, 30), (10,
      // 30), (10, 0), which is clockwise as the wall normals expect.
      const double hw = number(w[2]) / 2, d = number(w[3]);
      field_ = {{-hw, 0}, {-hw, d}, {hw, d}, {hw, 0}};
    } else if (w.size() >= 2 && w[1] == "poly") {
      // Eight words are the keyword, "poly" and three pairs, the least that encloses an area.
      if (w.size() < 8 || (w.size() - 2) % 2 != 0) fail("'field poly' takes pairs of x z, at least three");
      for (std::size_t i = 2; i < w.size(); i += 2) field_.push_back({number(w[i]), number(w[i + 1])});
    } else {
      fail("'field' is 'rect W D' or 'poly x z ...'");
    }
  }

  // ring L CX CZ R N [PHASE]; arc L CX CZ R N A0 A1: bricks on a circle, the
  // long side along it.
  void ring(const std::vector<std::string>& w, bool arc) {
    if (arc)
      count(w, 8, 8);
    else
      count(w, 6, 7);
    const legend_entry& l = look(w[1]);
    const double cx = number(w[2]), cz = number(w[3]), r = number(w[4]);
    // A fraction is cut off, so 5.9 means 5 bricks.
    const int n = int(number(w[5]));
    if (n < 1) fail("a ring of no bricks");
    // A full ring divides by n, so the last brick does not land on the first.
    double a0 = 0, step = 360.0 / n;
    if (arc) {
      a0 = number(w[6]);
      // An arc has a brick at both ends, hence n - 1 gaps: 5 bricks from 0 to 180 stand 45 degrees
      // apart. A single brick sits at the start angle, which also avoids dividing by zero.
      step = n > 1 ? (number(w[7]) - a0) / (n - 1) : 0.0;
    } else if (w.size() == 7) {
      a0 = number(w[6]);
    }
    for (int i = 0; i < n; ++i) {
      const double a = a0 + step * i;
      const double rad = a * k_pi / 180.0;
      // Turns the brick's long x side along the circle: at angle 0 it stands to the right of the
      // centre and gets -90, so it runs along z.
      bricks_.push_back({l, cx + r * std::cos(rad), cz + r * std::sin(rad), l.yaw - a - 90.0});
    }
  }

  // grid X Z PX PZ, then "row" lines up to "end": the first row is the far
  // one at Z, each next row PZ nearer; a row beginning with '>' is moved by
  // half a cell to the right.
  void grid(const std::vector<std::string>& w) {
    count(w, 5, 5);
    const double x0 = number(w[1]), z0 = number(w[2]), px = number(w[3]), pz = number(w[4]);
    int row = 0;
    // Steps to the row after the grid line and, on "end", leaves line_ there; run then moves on to
    // the next statement.
    for (++line_; line_ < lines_.size(); ++line_) {
      std::vector<bool> quoted;
      const std::vector<std::string> r = words(lines_[line_], &quoted);
      // Blank and comment lines do not count as rows; an empty row is written with dots.
      if (r.empty()) continue;
      if (r[0] == "end") return;
      if (r[0] != "row" || r.size() != 2 || !quoted[1]) fail("a grid holds 'row \"...\"' lines and ends with 'end'");
      std::string cells = r[1];
      double shift = 0;
      if (!cells.empty() && cells[0] == '>') {
        // The mark is removed before columns are counted. With X = -6 and PX = 2, ">s.s" puts
        // bricks at -5 and -1.
        shift = px / 2;
        cells.erase(0, 1);
      }
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c] == '.' || cells[c] == ' ') continue;
        const legend_entry& l = look(std::string(1, cells[c]));
        bricks_.push_back({l, x0 + shift + px * double(c), z0 - pz * row, l.yaw});
      }
      ++row;
    }
    fail("a grid without 'end'");
  }

  // The game's walls lie one unit outside each edge; the rail runs 1.5 in
  // front of the nearest corner and the walls at or before it are removed,
  // so those edges get no scenery.
  double rail_z() const {
    // Looks for the lowest z among the corners and the walls beyond them. For a rectangular field
    // the near edge is at z = 0 with its wall at -1, so the rail comes out at 0.5.
    double zmin = 1e30;
    auto walls = [&](const std::vector<point>& p) {
      for (std::size_t i = 0; i < p.size(); ++i) {
        const point a = p[i], b = p[(i + 1) % p.size()];
        const double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
        // Repeated points make an edge without length, which has no direction to divide out.
        if (l < 1e-5) continue;
        const double vz = -dx / l;
        for (double e : {a.z, b.z}) zmin = std::min(zmin, std::min(e, e - vz));
      }
    };
    walls(field_);
    for (const island& is : islands_) walls(island_points(is));
    return zmin + 1.5;
  }

  static std::vector<point> island_points(const island& is) {
    const double hw = is.w / 2, hd = is.d / 2;
    // Anticlockwise, the opposite of the field. The same normal formula then points out of the
    // island, and its walls fall on the inside.
    return {{is.x - hw, is.z - hd}, {is.x + hw, is.z - hd}, {is.x + hw, is.z + hd}, {is.x - hw, is.z + hd}};
  }

  void surrounding(std::ostringstream& o, int kind, double x, double y, double z, double yaw, double sx, double sy,
                   double sz, const char* mesh, const char* material, const char* texture) const {
    o << "surrounding " << kind << "\n  position " << num(x) << " " << num(y) << " " << num(z) << "\n";
    if (yaw != 0.0) o << "  yaw " << num(yaw) << "\n";
    o << "  scale " << num(sx) << " " << num(sy) << " " << num(sz) << "\n  mesh \"" << mesh << "\"\n  material \""
      << material << "\"\n  texture \"" << texture << "\"\nend\n";
  }

  void effect(std::ostringstream& o, double x, double y, double z, const char* name) const {
    // Kind 4 carries an effect name where the meshes of kind 2 have scale, mesh, material and
    // texture.
    o << "surrounding 4\n  position " << num(x) << " " << num(y) << " " << num(z) << "\n  effect \"" << name
      << "\"\nend\n";
  }

  // A level's transform scales after it turns, so a turned block would be
  // sheared: edges along x or z get one block scaled in world axes, slanted
  // ones a chain of unscaled blocks and small plates.
  void rim(std::ostringstream& o, point a, point b, double vx, double vz, double l) const {
    // (vx, vz) is the unit normal pointing into the field and l the length of the edge, so
    // subtracting a part of the normal moves a piece outwards.
    const double mx = (a.x + b.x) / 2, mz = (a.z + b.z) / 2;
    const bool along_z = std::fabs(vz) < 1e-6, along_x = std::fabs(vx) < 1e-6;
    if (along_z || along_x) {
      // Half a unit more at each end lets the blocks of neighbouring edges meet at the corners.
      const double len = l + 1.0;
      // The block mesh is 2 wide, 0.8 high and 1 deep, so a width is halved to get its scale while
      // a depth is used as it is.
      surrounding(o, 2, mx - 0.5 * vx, 0, mz - 0.5 * vz, 0, along_x ? len / 2 : 0.5, 1.2, along_x ? 1 : len,
                  "brick/block", theme_->rim_material, theme_->rim_texture);
      // The block's top is at 0.8 * 1.2 = 0.96; the glowing strip starts just above it at 0.97, so
      // the two surfaces do not coincide.
      surrounding(o, 2, mx - 0.12 * vx, 0.97, mz - 0.12 * vz, 0, along_x ? l / 2 : 0.12, 0.06, along_x ? 0.24 : l,
                  "brick/block", theme_->cap_material, theme_->cap_texture);
      return;
    }
    const double ux = (b.x - a.x) / l, uz = (b.z - a.z) / l;
    const double yaw = std::atan2(-uz, ux) * 180.0 / k_pi;
    // Blocks 2 long are set at most 1.8 apart, so they overlap and leave no gaps: an edge of 5
    // gets 3 blocks about 1.67 apart.
    const int blocks = int(std::ceil(l / 1.8));
    for (int i = 0; i < blocks; ++i) {
      const double t = (i + 0.5) * l / blocks;
      surrounding(o, 2, a.x + ux * t - 0.5 * vx, 0, a.z + uz * t - 0.5 * vz, yaw, 1, 1.2, 1, "brick/block",
                  theme_->rim_material, theme_->rim_texture);
    }
    // The same for the strip: plates 0.4 long at most 0.35 apart. Their scale is equal on all
    // axes, which a turn cannot shear.
    const int plates = int(std::ceil(l / 0.35));
    for (int i = 0; i < plates; ++i) {
      const double t = (i + 0.5) * l / plates;
      surrounding(o, 2, a.x + ux * t - 0.12 * vx, 0.97, a.z + uz * t - 0.12 * vz, yaw, 0.2, 0.2, 0.2,
                  "brick/plate", theme_->cap_material, theme_->cap_texture);
    }
  }

  void scenery(std::ostringstream& o) const {
    double minx = 1e30, maxx = -1e30, minz = 1e30, maxz = -1e30;
    for (const point& p : field_) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      minz = std::min(minz, p.z);
      maxz = std::max(maxz, p.z);
    }
    // Centre and size of the field's bounding box, so the ground pieces are rectangles even under
    // a polygonal field.
    const double cx = (minx + maxx) / 2, cz = (minz + maxz) / 2, w = maxx - minx, d = maxz - minz;
    // The floor of the field, the rock it stands on, the sky round it all.
    surrounding(o, 2, cx, -0.02, cz, 0, w + 2, 1, d + 2, "misc/identity_plane", "surrounding.floor",
                theme_->floor_texture);
    surrounding(o, 2, cx, -0.05, cz + 0.5, 0, w + 5, 12, d + 5, "scenery/rock_platform", "surrounding.rock",
                "brick/stone");
    surrounding(o, 2, cx, 0, cz, 0, 220, 220, 220, "scenery/sky_sphere", "surrounding.sky", "scenery/nebula");
    const double rz = rail_z();
    std::vector<point> corners;
    for (std::size_t i = 0; i < field_.size(); ++i) {
      const point a = field_[i], b = field_[(i + 1) % field_.size()];
      const double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
      if (l < 1e-5) continue;
      // Points into the field only if its outline is clockwise; the other way round the rim would
      // be built inside.
      const double vx = dz / l, vz = -dx / l;
      const double mz = (a.z + b.z) / 2;
      // Leaves out edges whose rim would be at or behind the rail. In a rectangular field the near
      // edge has -0.5 against 0.5 and is dropped, while the sides are judged by their middle and
      // stay.
      if (mz - 0.5 * vz <= rz) continue;
      rim(o, a, b, vx, vz, l);
      corners.push_back(a);
      corners.push_back(b);
    }
    // Lights on the far corners of the rim.
    double far = -1e30;
    // Taken from the edges that got a rim. The loop below walks field_ instead, as corners holds a
    // point once for each edge that meets there and would double the lights.
    for (const point& p : corners) far = std::max(far, p.z);
    for (const point& p : field_)
      if (p.z >= far - 0.01) effect(o, p.x + (p.x < cx ? -0.5 : 0.5), 1.0, p.z + 0.5, theme_->corner_effect);
    for (const island& is : islands_) {
      // Fills the whole island with one block; the cap on it is 0.1 smaller on every side.
      surrounding(o, 2, is.x, 0, is.z, 0, is.w / 2, 1.2, is.d, "brick/block", theme_->rim_material,
                  theme_->rim_texture);
      surrounding(o, 2, is.x, 0.97, is.z, 0, is.w / 2 - 0.1, 0.06, is.d - 0.2, "brick/block", theme_->cap_material,
                  theme_->cap_texture);
    }
  }

  const class_look& class_of(const std::string& c) const {
    for (const class_look& k : k_classes)
      if (c == k.name) return k;
    fail("no brick class '" + c + "'");
  }
  const mesh_shape& mesh_of(const std::string& m) const {
    for (const mesh_shape& k : k_meshes)
      if (m == k.name) return k;
    fail("no brick mesh '" + m + "'");
  }

  // Works on finished data only and changes no member. The outline of the field comes before those
  // of the islands.
  std::string emit() const {
    std::ostringstream o;
    o << "# Made by level_gen from " << name_ << "; edit the pattern, not this file.\n";
    if (!title_.empty()) o << "# " << title_ << "\n";
    o << "outline\n";
    for (const point& p : field_) o << "  point " << num(p.x) << " " << num(p.z) << "\n";
    o << "end\n";
    // Islands run anticlockwise: their walls lie inside them.
    for (const island& is : islands_) {
      o << "outline\n";
      for (const point& p : island_points(is)) o << "  point " << num(p.x) << " " << num(p.z) << "\n";
      o << "end\n";
    }
    scenery(o);
    for (const placed& b : bricks_) {
      const class_look& c = class_of(b.look.cls);
      const mesh_shape& m = mesh_of(b.look.mesh);
      // fmod keeps the sign, so -450 becomes -90, and a full turn becomes 0 and needs no yaw line.
      double yaw = std::fmod(b.yaw, 360.0);
      o << "brick \"" << c.name << "\"\n  position " << num(b.x) << " 0 " << num(b.z) << "\n";
      if (std::fabs(yaw) > 1e-9) o << "  yaw " << num(yaw) << "\n";
      o << "  box";
      // The box is written as the mesh has it, unturned, since it is in the brick's own space.
      for (float v : m.box) o << " " << num(v);
      o << "\n  mesh \"" << m.name << "\"\n  material \"" << c.material << "\"\n  texture \"" << c.texture
        << "\"\nend\n";
    }
    return o.str();
  }

  std::string name_;
  std::vector<std::string> lines_;
  // Index from 0 of the line being read, shared by run, grid and fail.
  std::size_t line_ = 0;
  std::map<char, legend_entry> legend_;
  std::string title_;
  std::vector<point> field_;
  std::vector<island> islands_;
  std::vector<placed> bricks_;
  // Points into k_themes and is null until a theme line or the default in run sets it; emit relies
  // on it being set.
  const theme* theme_ = nullptr;
};

}  // namespace

// Each call uses a fresh generator, so nothing carries over between patterns. name serves only the
// error messages and the header line, and pattern_error passes through to the caller.
std::string to_level_source(const std::string& pattern, const std::string& name) {
  return generator(pattern, name).run();
}

}  // namespace krel::level_pattern
