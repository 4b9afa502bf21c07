/*
 * Checks a level and returns what is wrong with it as readable sentences, gathering problems
 * instead of stopping at the first. The names a level uses are looked up in a catalogue of
 * predicates, which load_run_catalogue fills from the run folder and a caller may replace. For a
 * level that is played, geometry follows in a fixed order: outlines, then the walls built from
 * them, the bat's rail, the closure of the field and last the bricks. Each stage relies on the one
 * before, so a broken outline or a rail that can't be found ends the run early. Bricks are tested
 * as footprints, and a flood fill from the rail decides which of them a ball can get to.
 */
#include "tools/level_tool/level_check.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/core/props/props_loader.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/vfs_queries.h"
#include "game/level/scene/level_scene.h"
#include "game/level/setup/bat_rail.h"
#include "game/play/bricks/brick.h"
#include "game/play/collision/oriented_box.h"

namespace krel::level_check {

namespace {

using play::oriented_box;
using play::vec2;

// Room the bat needs in front of the first bricks, and along its rail (twice
// its widest length).
constexpr float bat_room = 1.0f;
constexpr float shortest_rail = 10.5f;
// Probes of the far side: from the rail, every few degrees.
constexpr float probe_step_x = 0.5f;
// Also sets the first angle, half a step above the horizontal, so no probe runs along the rail
// itself.
constexpr float probe_step_degrees = 4.0f;
// Longer than the diagonal of the permitted square: with a limit of 100 that is about 283, against
// a reach of 300. A hit further off than this can't be a wall of a valid field.
constexpr float probe_reach = 3.0f * field_limit;
// The ball's room: its radius at the normal size, and the cells of the
// search for the places it can reach.
constexpr float ball_radius = 0.4f;
// Halving this makes four times the cells. A field 20 by 30 takes 81 by 121 of them, and each open
// one is measured against the outlines' edges.
constexpr float reach_cell = 0.25f;
// A ball meeting a wall nearly flat is first turned to (1, -0.3) / |..|,
// then reflected. Walls whose field-side normal lies in these bands (degrees
// from +x) reflect that straight back into themselves, so the ball sticks.
constexpr float sticky_normal_bands[2][2] = {{-12.5f, -4.2f}, {167.5f, 175.8f}};
// Overlap reports per level before the rest are only counted.
constexpr int most_overlaps_told = 8;

std::string narrow(const std::wstring& s) { return to_narrow(s); }

std::string at(float x, float z) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(2) << "(" << x << ", " << z << ")";
  return o.str();
}

// Twice the signed area; negative for a clockwise outline (x right, z up).
float twice_area(const std::vector<level_vec2>& p) {
  // Summed in double, since the products nearly cancel for small shapes far from the origin. The
  // unit square (0,0), (0,1), (1,1), (1,0) runs clockwise and gives 0 - 1 - 1 + 0 = -2.
  double a = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const level_vec2& q = p[i];
    const level_vec2& r = p[(i + 1) % p.size()];
    a += double(q.x) * r.y - double(r.x) * q.y;
  }
  return float(a);
}

// Counts the edges crossed by a ray towards +x; an odd count means inside, for concave outlines
// too. The unequal comparison on z counts a shared corner once and passes over level edges, which
// keeps the division from meeting zero. An empty outline contains nothing.
bool inside_polygon(const std::vector<level_vec2>& p, float x, float z) {
  bool in = false;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].y > z) != (p[j].y > z) && x < (p[j].x - p[i].x) * (z - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

// Exact distance along a ray to a box grown by radius (slabs in the box's
// frame); the corners are grown square, which only errs towards a hit.
std::optional<float> ray_to_box(const oriented_box& b, vec2 from, vec2 dir, float radius) {
  // Works in the box's own frame and narrows [t0, t1] by one pair of sides at a time. From x = -5
  // towards +x, a box of half-width 1 at the origin gives entry 4 and exit 6, so 4 is returned.
  // The result is a distance only if dir has unit length.
  const vec2 d(from.x - b.centre.x, from.y - b.centre.y);
  float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
  const vec2 axes[2] = {b.u, b.v};
  const float halves[2] = {b.half_u + radius, b.half_v + radius};
  for (int k = 0; k < 2; ++k) {
    const float o = play::dot2(d, axes[k]);
    const float s = play::dot2(dir, axes[k]);
    // A ray parallel to this pair of sides either stays between them, which leaves the interval
    // alone, or misses the box; dividing by s would be meaningless.
    if (std::fabs(s) < 1e-9f) {
      if (std::fabs(o) > halves[k]) return std::nullopt;
      continue;
    }
    float a = (-halves[k] - o) / s, c = (halves[k] - o) / s;
    if (a > c) std::swap(a, c);
    // Since t0 starts at 0, a box behind the start ends with t1 < t0 and is a miss, while a start
    // inside the box returns 0.
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

std::optional<float> nearest_wall(const std::vector<oriented_box>& walls, vec2 from, vec2 dir, float radius) {
  std::optional<float> best;
  for (const oriented_box& w : walls)
    if (auto t = ray_to_box(w, from, dir, radius); t && (!best || *t < *best)) best = t;
  return best;
}

// A brick's footprint as the arena sees it: the box after the 0.99 shrink,
// and for a spinning class the circle its corners sweep.
struct footprint {
  oriented_box box;
  bool spins = false;
  float radius = 0.0f;
};

// cls must not be null: it is read here as well as handed to the brick. The radius is half the
// diagonal of the box, so half sizes 1 and 0.5 sweep a circle of about 1.12.
footprint brick_footprint(const level_brick& r, const std::shared_ptr<play::brick_class>& cls) {
  // Placed as the game places it, so the check sees the arena's boxes.
  play::brick_placement p = level_brick_placement(r);
  p.cls = cls;
  const play::static_brick b(p, nullptr, nullptr);
  footprint f;
  f.box = b.box2();
  f.spins = cls->rotation_speed > 0.0f;
  f.radius = std::hypot(f.box.half_u, f.box.half_v);
  return f;
}

// Picks circle or box for either side by whether it spins, because a spinning brick can point any
// way when its neighbour is met. Two circles that just touch count as overlapping.
bool footprints_overlap(const footprint& a, const footprint& b) {
  if (a.spins && b.spins) {
    const float dx = a.box.centre.x - b.box.centre.x, dz = a.box.centre.y - b.box.centre.y;
    return std::hypot(dx, dz) <= a.radius + b.radius;
  }
  if (a.spins) return play::box_circle_overlap(b.box, {a.box.centre.x, a.box.centre.y, a.radius});
  if (b.spins) return play::box_circle_overlap(a.box, {b.box.centre.x, b.box.centre.y, b.radius});
  return play::boxes_overlap(a.box, b.box);
}

bool footprint_hits_wall(const footprint& f, const oriented_box& wall) {
  if (f.spins) return play::box_circle_overlap(wall, {f.box.centre.x, f.box.centre.y, f.radius});
  return play::boxes_overlap(f.box, wall);
}

// Sample points for the containment tests: the four corners of a box, or eight points 45 degrees
// apart on the swept circle. What passes between the samples, such as a wall corner poking into a
// side, is left to footprint_hits_wall.
std::vector<vec2> footprint_points(const footprint& f) {
  std::vector<vec2> out;
  if (f.spins) {
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * 0.7853982f;
      out.emplace_back(f.box.centre.x + f.radius * std::cos(a), f.box.centre.y + f.radius * std::sin(a));
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      const vec2 o = f.box.corner_offset(i);
      out.emplace_back(f.box.centre.x + o.x, f.box.centre.y + o.y);
    }
  }
  return out;
}

float distance_to_segment(vec2 p, level_vec2 a, level_vec2 b) {
  const float dx = b.x - a.x, dz = b.y - a.y;
  const float l2 = dx * dx + dz * dz;
  // The projection onto the edge, as a fraction of its length. The clamp makes points past an end
  // measure to that end, and an edge of no length counts as the point a instead of dividing by
  // zero.
  float t = l2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dz) / l2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dz));
}

// Where a ball can go from the bat's rail, bricks aside (every brick breaks
// at one ball hit): the field less the islands, with room for the ball.
class reach_map {
 public:
  // Needs a first outline with points, and keeps a reference to the outlines, which must outlive
  // the map. Cells are laid over the bounding box of that outline alone, as islands must lie
  // inside it.
  reach_map(const std::vector<level_outline>& outlines, float rail_z) : outlines_(outlines) {
    min_x_ = min_z_ = std::numeric_limits<float>::max();
    float max_x = -min_x_, max_z = -min_z_;
    for (const level_vec2& p : outlines[0].points) {
      min_x_ = std::min(min_x_, p.x);
      min_z_ = std::min(min_z_, p.y);
      max_x = std::max(max_x, p.x);
      max_z = std::max(max_z, p.y);
    }
    nx_ = int((max_x - min_x_) / reach_cell) + 1;
    nz_ = int((max_z - min_z_) / reach_cell) + 1;
    state_.assign(std::size_t(nx_) * std::size_t(nz_), 0);
    std::vector<int> todo;
    for (int i = 0; i < nx_; ++i)
      for (int k = 0; k < nz_; ++k)
        if (open(centre(i, k))) {
          state_[index(i, k)] = 1;
          // Open cells within one cell of the rail's height start the fill. The tolerance is
          // needed because cell centres seldom fall on the rail exactly.
          if (std::fabs(centre(i, k).y - rail_z) <= reach_cell) todo.push_back(int(index(i, k)));
        }
    // Cells become 2 as they enter the list, here and in the fill below, so no cell is queued
    // twice and the loop ends.
    for (int c : todo) state_[std::size_t(c)] = 2;
    while (!todo.empty()) {
      const int c = todo.back();
      todo.pop_back();
      // Undoes index(): with nz_ = 121, cell 250 is column 2, row 8.
      const int i = c / nz_, k = c % nz_;
      // Sideways steps only: a diagonal one could slip between two closed cells that meet at a
      // corner.
      const int next[4][2] = {{i + 1, k}, {i - 1, k}, {i, k + 1}, {i, k - 1}};
      for (const auto& n : next) {
        // The bounds come first, so the state is never read outside the grid. Only open cells not
        // yet reached have state 1.
        if (n[0] < 0 || n[1] < 0 || n[0] >= nx_ || n[1] >= nz_ || state_[index(n[0], n[1])] != 1) continue;
        state_[index(n[0], n[1])] = 2;
        todo.push_back(int(index(n[0], n[1])));
      }
    }
  }

  // A reached place where the ball touches the footprint.
  bool reaches(const footprint& f) const {
    const float r = f.spins ? f.radius : std::hypot(f.box.half_u, f.box.half_v);
    // Limits the search to the cells near the brick. The bounds below are clamped to the grid, so
    // a footprint far outside leaves an empty range and counts as not reached.
    const float grow = r + ball_radius + reach_cell;
    const int i0 = std::max(0, int((f.box.centre.x - grow - min_x_) / reach_cell));
    const int i1 = std::min(nx_ - 1, int((f.box.centre.x + grow - min_x_) / reach_cell) + 1);
    const int k0 = std::max(0, int((f.box.centre.y - grow - min_z_) / reach_cell));
    const int k1 = std::min(nz_ - 1, int((f.box.centre.y + grow - min_z_) / reach_cell) + 1);
    for (int i = i0; i <= i1; ++i)
      for (int k = k0; k <= k1; ++k) {
        if (state_[index(i, k)] != 2) continue;
        const vec2 c = centre(i, k);
        // The ball is grown by one cell, to 0.65, because the true nearest place may lie between
        // two cell centres. This errs towards reached, so grid rounding doesn't report a brick the
        // ball just touches.
        const play::circle ball{c.x, c.y, ball_radius + reach_cell};
        if (f.spins ? std::hypot(c.x - f.box.centre.x, c.y - f.box.centre.y) <= f.radius + ball.radius
                    : play::box_circle_overlap(f.box, ball))
          return true;
      }
    return false;
  }

 private:
  std::size_t index(int i, int k) const { return std::size_t(i) * std::size_t(nz_) + std::size_t(k); }
  vec2 centre(int i, int k) const {
    return vec2(min_x_ + (float(i) + 0.5f) * reach_cell, min_z_ + (float(k) + 0.5f) * reach_cell);
  }
  // True where the ball's centre can be: inside the field, outside the islands, and at least the
  // ball's radius from every edge of both. A passage narrower than 0.8 therefore has no open cells
  // and cuts the fill off.
  bool open(vec2 p) const {
    if (!inside_polygon(outlines_[0].points, p.x, p.y)) return false;
    for (std::size_t o = 0; o < outlines_.size(); ++o) {
      const std::vector<level_vec2>& q = outlines_[o].points;
      if (o > 0 && inside_polygon(q, p.x, p.y)) return false;
      for (std::size_t e = 0; e < q.size(); ++e)
        if (distance_to_segment(p, q[e], q[(e + 1) % q.size()]) < ball_radius) return false;
    }
    return true;
  }

  const std::vector<level_outline>& outlines_;
  float min_x_, min_z_;
  int nx_ = 0, nz_ = 0;
  std::vector<unsigned char> state_;  // 0 closed, 1 open, 2 reached
};

class checker {
 public:
  checker(const level_data& level, const catalogue& names) : level_(level), names_(names) {}

  // Good for one run per checker, as the list of problems is moved out at the end. Names are
  // checked first for every kind of level; the geometry only for play.
  std::vector<std::string> run(level_kind kind) {
    names();
    if (kind == level_kind::play) play();
    return std::move(problems_);
  }

 private:
  void problem(std::string text) { problems_.push_back(std::move(text)); }

  // Reports one of two things: the level gives no name, or the lookup doesn't know it. A catalogue
  // entry left unset counts as not knowing the name.
  void need(const std::function<bool(const std::wstring&)>& has, const std::wstring& name, const std::string& what,
            const std::string& who) {
    if (name.empty())
      problem(who + " names no " + what);
    else if (!has || !has(name))
      problem(who + ": " + what + " '" + narrow(name) + "' is not in the run folder");
  }

  void names() {
    if (level_.bricks.size() > max_bricks)
      problem(std::to_string(level_.bricks.size()) + " bricks, more than the arena's " + std::to_string(max_bricks));
    for (std::size_t i = 0; i < level_.bricks.size(); ++i) {
      const level_brick& b = level_.bricks[i];
      const std::string who = "brick " + std::to_string(i + 1) + " (" + narrow(b.class_name) + ")";
      const auto cls = names_.classes.find(b.class_name);
      if (cls == names_.classes.end()) {
        problem(who + ": no such brick class in brick_config.sp");
        // Without its class it is unclear whether the brick needs a plain or a skinned mesh, so
        // its other names are not looked up.
        continue;
      }
      const bool animated = cls->second->animated != 0;
      need(animated ? names_.skin_mesh : names_.mesh, L"brick/" + b.mesh, animated ? "skinned mesh" : "mesh", who);
      need(names_.material, b.material, "material", who);
      need(names_.texture, b.texture, "texture", who);
    }
    for (std::size_t i = 0; i < level_.surroundings.size(); ++i) {
      const level_surrounding& s = level_.surroundings[i];
      const std::string who = "surrounding " + std::to_string(i + 1) + " (kind " + std::to_string(s.kind) + ")";
      switch (s.kind) {
        case 2:
        case 5:
        case 7:
          need(names_.mesh, s.mesh, "mesh", who);
          need(names_.material, s.material, "material", who);
          // Scenery may go without a texture, unlike bricks, whose empty texture name is reported.
          if (!s.texture.empty()) need(names_.texture, s.texture, "texture", who);
          if (s.kind == 5 && s.material != L"surrounding.shadow")
            problem(who + ": a shadow drawn with '" + narrow(s.material) + "' instead of surrounding.shadow");
          break;
        case 4:
          need(names_.effect, s.effect, "effect", who);
          break;
        default:
          problem(who + ": a kind the scene never shows");
      }
    }
  }

  void play() {
    if (level_.bricks.empty()) problem("no bricks: the game refuses a level without them");
    if (level_.outlines.empty()) {
      problem("no outline: the field has no walls");
      return;
    }
    // The later stages count on closed outlines that run the right way, with walls on the proper
    // side; on others they would only add misleading reports.
    if (!outlines()) return;
    sticky_walls();
    std::vector<oriented_box> walls;
    for (const level_outline& o : level_.outlines) build_outline_walls({0.0f, 0.0f}, o.points, walls);
    for (const oriented_box& w : walls)
      for (int i = 0; i < 4; ++i) {
        const vec2 c = w.corner_offset(i);
        // Tested again on the built walls, whose corners need not coincide with the outline points
        // checked earlier. The break gives one report per wall.
        if (std::fabs(w.centre.x + c.x) >= field_limit || std::fabs(w.centre.y + c.y) >= field_limit) {
          problem("a wall reaches " + at(w.centre.x + c.x, w.centre.y + c.y) + ", outside |x|, |z| < 100");
          break;
        }
      }
    // Two sets are needed from here on: kept goes through find_bat_rail and then serves the side
    // and far probes, while the bricks are tested against the full set in walls.
    std::vector<oriented_box> kept = walls;
    bat_rail rail;
    try {
      rail = find_bat_rail(kept);
    } catch (const bat_rail_error& e) {
      problem(std::string("bat rail: ") + e.what());
      return;
    }
    if (rail.right_end.x - rail.left_end.x < shortest_rail) {
      std::ostringstream o;
      o << std::fixed << std::setprecision(2) << rail.right_end.x - rail.left_end.x;
      problem("the bat's rail is " + o.str() + " long, too short for the bat to move");
    }
    side_walls(rail, kept);
    far_side(rail, kept);
    bricks(rail, walls);
  }

  // The first outline is the field; any further one is an island inside it.
  bool outlines() {
    // Only recorded, so that the faults of all outlines are told in one run.
    bool ok = true;
    for (std::size_t i = 0; i < level_.outlines.size(); ++i) {
      const std::vector<level_vec2>& p = level_.outlines[i].points;
      const std::string who = "outline " + std::to_string(i + 1);
      if (p.size() < 3) {
        problem(who + " has " + std::to_string(p.size()) + " points, too few to close a field");
        ok = false;
        // Fewer than three points have no area or direction to judge.
        continue;
      }
      for (const level_vec2& q : p)
        if (std::fabs(q.x) >= field_limit || std::fabs(q.y) >= field_limit) {
          problem(who + ": point " + at(q.x, q.y) + " lies outside |x|, |z| < 100");
          ok = false;
          break;
        }
      const float a = twice_area(p);
      // Written as a negation so that an outline of zero area, or one whose area is not a number,
      // fails too. The island test below does the same with the opposite sign.
      if (i == 0 && !(a < 0.0f)) {
        problem(who + " runs anticlockwise: its walls would lie inside the field");
        ok = false;
      }
      if (i > 0) {
        if (!(a > 0.0f)) {
          problem(who + " (an island) runs clockwise: its walls would lie outside it, in the field");
          ok = false;
        }
        for (const level_vec2& q : p)
          if (!inside_polygon(level_.outlines[0].points, q.x, q.y)) {
            problem(who + " (an island) leaves the field at " + at(q.x, q.y));
            ok = false;
            break;
          }
      }
    }
    return ok;
  }

  void sticky_walls() {
    for (std::size_t o = 0; o < level_.outlines.size(); ++o) {
      const std::vector<level_vec2>& p = level_.outlines[o].points;
      for (std::size_t i = 0; i < p.size(); ++i) {
        const level_vec2 a = p[i], b = p[(i + 1) % p.size()];
        const float dx = b.x - a.x, dz = b.y - a.y;
        // Repeated points give an edge without a direction, so its angle would mean nothing.
        if (std::hypot(dx, dz) < 1e-5f) continue;
        // The wall lies opposite (dz, -dx): that way is the field.
        const float angle = std::atan2(-dx, dz) * 57.29578f;
        for (const auto& band : sticky_normal_bands)
          if (angle >= band[0] && angle <= band[1]) {
            std::ostringstream o2;
            o2 << "outline " << o + 1 << ": the edge from " << at(a.x, a.y) << " to " << at(b.x, b.y) << " leans "
               << std::fixed << std::setprecision(1) << angle
               << " degrees: a ball meeting it flat is sent straight back into it and sticks";
            problem(o2.str());
          }
      }
    }
  }

  // The walls that stop the rail must stay after the near side is opened,
  // else the ball leaves past the bat's ends.
  void side_walls(const bat_rail& rail, const std::vector<oriented_box>& kept) {
    // Both probes start at x = 0, so the distance found can be compared with the absolute x of the
    // rail's end; this needs 0 to lie between the ends. For an end at -8, a wall met at 8.05
    // passes and one at 8.2 is reported.
    const vec2 from(0.0f, rail.left_end.z);
    const char* names[2] = {"left", "right"};
    const float ends[2] = {rail.left_end.x, rail.right_end.x};
    for (int k = 0; k < 2; ++k) {
      const vec2 dir(k == 0 ? -1.0f : 1.0f, 0.0f);
      const std::optional<float> t = nearest_wall(kept, from, dir, 0.0f);
      if (!t || std::fabs(*t - std::fabs(ends[k])) > 0.1f)
        problem(std::string("the ") + names[k] + " wall stopping the bat's rail at " + at(ends[k], from.y) +
                " does not cross the rail: it is taken away with the near side");
    }
  }

  // Every way up from the rail meets a wall: nothing leaves the far side.
  void far_side(const bat_rail& rail, const std::vector<oriented_box>& kept) {
    const float z = rail.left_end.z;
    // Starts lie strictly between the ends. A rail from -8 to 8 is probed from -7.5 to 7.5, 31
    // places with 45 directions each, from 2 to 178 degrees.
    for (float x = rail.left_end.x + probe_step_x; x < rail.right_end.x; x += probe_step_x)
      for (float deg = probe_step_degrees / 2; deg < 180.0f; deg += probe_step_degrees) {
        const float a = deg * 0.017453292f;
        const vec2 dir(std::cos(a), std::sin(a));
        const std::optional<float> t = nearest_wall(kept, vec2(x, z), dir, 0.0f);
        if (!t || *t > probe_reach) {
          problem("the field is open: from " + at(x, z) + " at " + std::to_string(int(deg)) +
                  " degrees nothing stops the ball");
          // One gap lets many neighbouring probes through, so the first is enough.
          return;
        }
      }
  }

  void bricks(const bat_rail& rail, const std::vector<oriented_box>& walls) {
    std::vector<footprint> prints;
    // Maps a footprint back to its brick. Bricks of unknown class get no footprint, so positions
    // in the two lists can differ, and messages must go through this to show the level's own
    // numbering.
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < level_.bricks.size(); ++i) {
      const auto cls = names_.classes.find(level_.bricks[i].class_name);
      if (cls == names_.classes.end()) continue;
      prints.push_back(brick_footprint(level_.bricks[i], cls->second));
      index.push_back(i);
    }
    const std::vector<level_vec2>& field = level_.outlines[0].points;
    // Built once for all bricks, since filling the grid is the costly part and each query reads
    // only a small window of it.
    const reach_map reach(level_.outlines, rail.left_end.z);
    for (std::size_t k = 0; k < prints.size(); ++k) {
      const footprint& f = prints[k];
      const std::string who = "brick " + std::to_string(index[k] + 1) + " (" +
                              narrow(level_.bricks[index[k]].class_name) + ") at " + at(f.box.centre.x, f.box.centre.y);
      // Gathered over all sample points first, so that a brick with several corners in the wrong
      // place is reported once per fault.
      bool outside = false, in_island = false, near_bat = false;
      for (const vec2& q : footprint_points(f)) {
        if (std::fabs(q.x) >= field_limit || std::fabs(q.y) >= field_limit || !inside_polygon(field, q.x, q.y))
          outside = true;
        for (std::size_t o = 1; o < level_.outlines.size(); ++o)
          if (inside_polygon(level_.outlines[o].points, q.x, q.y)) in_island = true;
        if (q.y < rail.left_end.z + bat_room) near_bat = true;
      }
      if (outside) problem(who + " is not inside the field");
      if (in_island) problem(who + " reaches into an island");
      if (near_bat) {
        std::ostringstream z;
        z << std::fixed << std::setprecision(2) << rail.left_end.z + bat_room;
        problem(who + " leaves the bat no room: it reaches below z = " + z.str());
      }
      // A brick outside the field or in an island would mostly fail the wall and reach tests as
      // well, so these are skipped to keep one mistake to one report.
      if (!outside && !in_island)
        for (const oriented_box& w : walls)
          if (footprint_hits_wall(f, w)) {
            problem(who + " overlaps a wall");
            break;
          }
      if (!outside && !in_island && !reach.reaches(f)) problem(who + " is shut off: no ball can reach it");
    }
    int overlaps = 0;
    for (std::size_t a = 0; a < prints.size(); ++a)
      for (std::size_t b = a + 1; b < prints.size(); ++b) {
        if (!footprints_overlap(prints[a], prints[b])) continue;
        // Every pair is still counted after the limit: with 11 overlaps, eight are spelt out and
        // the last line says 3 more.
        if (++overlaps <= most_overlaps_told)
          problem("bricks " + std::to_string(index[a] + 1) + " (" + narrow(level_.bricks[index[a]].class_name) +
                  ") and " + std::to_string(index[b] + 1) + " (" + narrow(level_.bricks[index[b]].class_name) +
                  ") overlap near " + at(prints[a].box.centre.x, prints[a].box.centre.y) +
                  (prints[a].spins || prints[b].spins ? " as they spin" : ""));
      }
    if (overlaps > most_overlaps_told)
      problem(std::to_string(overlaps - most_overlaps_told) + " more overlapping pairs of bricks");
  }

  // Borrowed, not copied: the level and the catalogue must outlive the checker.
  const level_data& level_;
  const catalogue& names_;
  std::vector<std::string> problems_;
};

// Section names of a configuration file's root.
std::vector<std::wstring> sections(const std::wstring& path) {
  std::vector<std::wstring> out;
  if (props::props_holder file = props::load_stream(path))
    for (const auto& [key, value] : *file)
      if (value.kind() == props::props_kind::composite) out.push_back(key);
  return out;
}

bool has_file(const std::wstring& path) { return vfs_exists(path) && vfs_not_directory(path); }

}  // namespace

std::vector<std::string> check_level(const level_data& level, const catalogue& names, level_kind kind) {
  return checker(level, names).run(kind);
}

// Only the brick configuration is indispensable and throws when absent. Materials and effects are
// read once, here, while meshes and textures are looked up on each call, so the virtual file
// system must still be usable when the check runs.
catalogue load_run_catalogue() {
  catalogue c;
  props::props_holder bricks = props::load_stream(L"config/brick_config.sp");
  if (!bricks) throw std::runtime_error("config/brick_config.sp is not in the run folder");
  play::load_brick_classes(*bricks, c.classes, nullptr);

  // Shared, so the list lives as long as the predicate and copies of the catalogue don't duplicate
  // it.
  auto materials = std::make_shared<std::vector<std::wstring>>(sections(L"config/materials.sp"));
  c.material = [materials](const std::wstring& n) {
    return std::find(materials->begin(), materials->end(), n) != materials->end();
  };
  auto effects = std::make_shared<std::vector<std::wstring>>();
  {
    const vfs_file_list files(L"config/effect");
    for (const char* f : files) {
      const std::wstring name = to_wide(f);
      // The length test drops a file called just ".sp" and keeps the start position of the
      // comparison from wrapping below zero.
      if (name.size() > 3 && name.compare(name.size() - 3, 3, L".sp") == 0)
        for (std::wstring& s : sections(L"config/effect/" + name)) effects->push_back(std::move(s));
    }
  }
  c.effect = [effects](const std::wstring& n) {
    return std::find(effects->begin(), effects->end(), n) != effects->end();
  };
  c.mesh = [](const std::wstring& n) { return has_file(L"data/mesh/" + n + L".x"); };
  c.skin_mesh = [](const std::wstring& n) { return has_file(L"data/skin_mesh/" + n + L".x"); };
  c.texture = [](const std::wstring& n) {
    // The empty suffix comes first, for names that already carry their extension.
    for (const wchar_t* suffix : {L"", L".tga", L".png", L".dds"})
      if (has_file(L"data/texture/" + n + suffix)) return true;
    return false;
  };
  return c;
}

}  // namespace krel::level_check
