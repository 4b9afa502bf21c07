/*
 * Draws the selection picture for one level: a tilted perspective view of its field, or a
 * placeholder when there is nothing to show. level_thumbnail flattens the bricks to footprints,
 * measures their extent together with the outlines, and fits a view to it before projecting
 * anything to pixels. The canvas keeps no depth, so what hides what rests on the order of painting
 * alone: backdrop, floor and walls, bricks from far to near, then number and frame.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menu_images.h"
#include "painting.h"
#include "shapes.h"

namespace menu_art {

namespace {

struct vec3 {
  float x, y, z;
};

// q must be of unit length; otherwise the vector is distorted as well as turned.
vec3 rotate(const krel::level_quaternion& q, vec3 v) {
  // v + 2 w (q x v) + 2 q x (q x v)
  const float cx = q.y * v.z - q.z * v.y, cy = q.z * v.x - q.x * v.z, cz = q.x * v.y - q.y * v.x;
  const float dx = q.y * cz - q.z * cy, dy = q.z * cx - q.x * cz, dz = q.x * cy - q.y * cx;
  return {v.x + 2 * (q.w * cx + dx), v.y + 2 * (q.w * cy + dy), v.z + 2 * (q.w * cz + dz)};
}

// The brick's collision box on the ground plane, as the level scene places
// it: the box transform inside the brick, then the brick's own rotation and
// position.
std::vector<point> footprint(const krel::level_brick& b) {
  const krel::level_vec3& lo = b.box.minimum;
  const krel::level_vec3& hi = b.box.maximum;
  const vec3 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  const krel::level_vec3& s = b.box_transform.scale;
  // The 1% taken off leaves a thin gap between bricks whose boxes touch.
  const float hx = (hi.x - lo.x) / 2 * s.x * 0.99f, hz = (hi.z - lo.z) / 2 * s.z * 0.99f;
  std::vector<point> out;
  // The corners go round the rectangle in turn, because the result is later filled as a polygon;
  // another order would make it cross itself.
  for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
    vec3 v = rotate(b.box_transform.rotation, {sx * hx, 0, sz * hz});
    // The centre is added after the box's own rotation, so the box turns about its middle. Height
    // is dropped here, leaving a point on the ground.
    v = {v.x + centre.x + b.box_transform.position.x, 0, v.z + centre.z + b.box_transform.position.z};
    // A box from -3 to 3 and -1 to 1, unrotated and placed at z 20, ends up with corners at x
    // ±2.97 and z 19.01 and 20.99.
    v = rotate(b.placement.rotation, v);
    out.push_back({v.x + b.placement.position.x, v.z + b.placement.position.z});
  }
  return out;
}

rgba class_colour(const std::wstring& name) {
  struct entry {
    const wchar_t* name;
    unsigned rgb;
    float alpha;
  } table[] = {{L"glass", 0xA8ECFF, 0.8f},   {L"crystal", 0x40F0E0, 1.0f}, {L"stone", 0x9A90B4, 1.0f},
               {L"cracked_stone", 0x7A6A80, 1.0f}, {L"metal", 0xB8C4D8, 1.0f}, {L"armoured", 0xFFA830, 1.0f},
               {L"spinner", 0xF040A0, 1.0f}, {L"pulsar", 0xFF80E0, 1.0f}};
  // Names must match exactly; any other class gets the pale colour below.
  for (const entry& e : table)
    if (name == e.name) return hex(e.rgb, e.alpha);
  return hex(0xE8E4FF);
}

// The outline lies just within the picture's edge: at rest the line covers distances -1.7 to -0.3,
// on hover -2.2 to 0.2.
void frame(canvas& c, bool pressed) {
  const float w = thumbnail_width, h = thumbnail_height;
  const auto shape = [=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); };
  c.stroke(shape, pressed ? mix(palette::cyan, palette::white, 0.5f) : with_alpha(palette::cyan, 0.7f),
           pressed ? 2.4f : 1.4f, -1.0f);
}

void number(canvas& c, int n, bool pressed) {
  char text[8];
  // snprintf cuts a number that does not fit into the buffer instead of writing past it.
  std::snprintf(text, sizeof text, "%d", n);
  const text_mask m = letter(banner_face, 30, text, 1);
  // The number is set flush right, and its plate grows to the left with the ink. With 7 pixels of
  // padding the plate ends at 168, 2 short of the picture's edge.
  const float right = float(thumbnail_width) - 9;
  const float w = float(m.ink_right - m.ink_left);
  c.fill([=](float x, float y) { return rounded_rect(x, y, right - w / 2, 22, w / 2 + 7, 15, 7); },
         with_alpha(palette::night, 0.7f));
  c.text(m, right - w / 2, 22, pressed ? palette::white : palette::gold, 0.6f, with_alpha(palette::cyan, 0.8f),
         pressed ? 4 : 0);
}

// The placeholder shares the real picture's size, rounded shape and frame, so both kinds sit alike
// in a row.
content_gen::image coming_soon(int n, bool pressed) {
  canvas c(thumbnail_width, thumbnail_height);
  const float w = thumbnail_width, h = thumbnail_height;
  c.fill([=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); },
         [=](float x, float y) {
           // A faint diagonal hatch, as over a field under construction.
           const float stripe = std::fmod(x + y, 16.0f) < 8.0f ? 0.05f : 0.0f;
           // A band is 8 of every 16 units of x + y and adds only 5% cyan to the gradient.
           return mix(mix(hex(0x1C1640), hex(0x07061A), y / h), palette::cyan, stripe);
         });
  const text_mask big = letter(banner_face, 64, std::to_string(n), 2);
  // A shadow strength of 0 leaves the shadow pass out, so the big number stays a faint mark behind
  // the words.
  c.text(big, w / 2, h / 2 - 8, with_alpha(palette::cyan, pressed ? 0.5f : 0.28f), 0.0f);
  c.text(letter(titles_face, 17, "COMING SOON", 2), w / 2, h - 24, pressed ? palette::white : hex(0xFFF0C0), 0.7f);
  frame(c, pressed);
  return c.to_image();
}

}  // namespace

namespace {

// The field seen as the player sees it, from above the bat's end and
// tilted towards the far side, so the bricks stand up as blocks.
struct view {
  float cx = 0, cz = 0, span = 1;  // field centre and size
  float tilt = 0.5f;              // radians below the horizon
  float scale = 1, ox = 0, oy = 0;  // projected units to pixels

  // Works in units of the field's size, with the eye 2 units from its centre. The centre lands at
  // (0, 0); a ground point half a unit further back has depth 2.44 and lands at about -0.10,
  // higher in the picture since y grows downwards. Over the ground, dz from -0.5 to 0.5, the depth
  // stays between 1.56 and 2.44.
  point raw(float x, float y, float z) const {
    const float dx = (x - cx) / span, dy = y / span, dz = (z - cz) / span;
    const float s = std::sin(tilt), c = std::cos(tilt);
    const float depth = 2.0f + dz * c - dy * s;
    return {dx / depth, -(dy * c + dz * s) / depth};
  }
  // Gives pixels only once scale, ox and oy are set; they are worked out from raw.
  point at(float x, float y, float z) const {
    const point r = raw(x, y, z);
    return {ox + r[0] * scale, oy + r[1] * scale};
  }
};

// Convex hull by sorting on x, then y, and building one chain forwards and the other backwards.
// Points that do not turn the right way are popped, which also removes duplicates and points along
// an edge.
std::vector<point> hull(std::vector<point> p) {
  std::sort(p.begin(), p.end());
  if (p.size() < 3) return p;
  std::vector<point> h(2 * p.size());
  std::size_t k = 0;
  auto cross = [](const point& o, const point& a, const point& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // t marks where the second chain starts, so that popping cannot eat into the first.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The second chain ends on the starting point again; the repeat is cut off.
  h.resize(k - 1);
  return h;
}

}  // namespace

content_gen::image level_thumbnail(const krel::level_data* level, int n, bool pressed) {
  // Without an outline there is no field to draw, so such a level gets the placeholder too.
  if (level == nullptr || level->outlines.empty()) return coming_soon(n, pressed);
  const float w = thumbnail_width, h = thumbnail_height;
  struct box {
    std::vector<point> ground;  // footprint on the ground plane
    float top;
    rgba colour;
  };
  std::vector<box> bricks;
  // The limits start inside out, so the first point sets all four.
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  auto grow = [&](float x, float z) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    z0 = std::min(z0, z);
    z1 = std::max(z1, z);
  };
  for (const krel::level_outline& o : level->outlines)
    for (const krel::level_vec2& p : o.points) grow(p.x, p.y);
  for (const krel::level_brick& b : level->bricks) {
    // Flat bricks are raised to 0.3 so that they still show a side.
    const float top = std::max(0.3f, (b.box.maximum.y - b.box.minimum.y) * b.box_transform.scale.y);
    bricks.push_back({footprint(b), top, class_colour(b.class_name)});
    for (const point& p : bricks.back().ground) grow(p[0], p[1]);
  }
  view v;
  v.cx = (x0 + x1) / 2;
  v.cz = (z0 + z1) / 2;
  // At least 1, because raw divides by it.
  v.span = std::max({x1 - x0, z1 - z0, 1.0f});
  // Fit the projected field (with a wall's height) into the picture.
  float px0 = 1e9f, px1 = -1e9f, py0 = 1e9f, py1 = -1e9f;
  for (float x : {x0, x1})
    for (float z : {z0, z1})
      for (float y : {0.0f, 1.0f}) {
        // Projects the corners of the extent at floor level and at height 1. This has to use raw,
        // as the scale being sought goes into at.
        const point r = v.raw(x, y, z);
        px0 = std::min(px0, r[0]);
        px1 = std::max(px1, r[0]);
        py0 = std::min(py0, r[1]);
        py1 = std::max(py1, r[1]);
      }
  const float margin = 9;
  // The smaller scale fits both ways into 152 x 105 pixels, what is left of 170 x 127 after the
  // margins and 4 spare rows.
  v.scale = std::min((w - 2 * margin) / (px1 - px0), (h - 2 * margin - 4) / (py1 - py0));
  v.ox = w / 2 - (px0 + px1) / 2 * v.scale;
  // Centres the projected field, then moves it down by 3 pixels.
  v.oy = h / 2 + 3 - (py0 + py1) / 2 * v.scale;

  canvas c(thumbnail_width, thumbnail_height);
  c.fill([=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); },
         [=](float x, float y) {
           // Night with a few fixed stars.
           const int sx = int(x), sy = int(y);
           // The noise depends only on pixel and seed, so the stars stay put between the rest and
           // hover looks. About 0.8% of pixels pass the threshold.
           const float star = hash_noise(sx, sy, 5u) > 0.992f ? 0.6f : 0.0f;
           return mix(mix(hex(0x141032), hex(0x05040F), y / h), palette::white, star);
         });
  for (const krel::level_outline& o : level->outlines) {
    std::vector<point> poly;
    for (const krel::level_vec2& p : o.points) poly.push_back(v.at(p.x, 0, p.y));
    if (poly.size() < 3) continue;
    const auto inside = [&](float x, float y) { return polygon(x, y, poly); };
    // The glow comes first: the opaque floor then covers its inner part and leaves the halo
    // outside.
    c.glow(inside, with_alpha(palette::cyan, pressed ? 0.55f : 0.3f), 5);
    c.fill(inside, [=](float, float y) { return mix(hex(0x2A2462), hex(0x141036), (y - 10) / h); });
    // The floor's grid, every two units across and along.
    for (float gx = std::ceil(x0 / 2) * 2; gx <= x1; gx += 2) {
      // Straight lines stay straight in perspective, so projecting the two ends is enough.
      const point a = v.at(gx, 0, z0), b = v.at(gx, 0, z1);
      // The larger of the two distances clips the line to the floor, which need not fill the whole
      // extent.
      c.fill([&](float x, float y) { return std::max(segment(x, y, a[0], a[1], b[0], b[1], 0.3f), inside(x, y)); },
             with_alpha(palette::cyan, 0.12f));
    }
    // Starts on the first even coordinate inside the extent: z0 = -7 gives ceil(-3.5) * 2 = -6.
    for (float gz = std::ceil(z0 / 2) * 2; gz <= z1; gz += 2) {
      const point a = v.at(x0, 0, gz), b = v.at(x1, 0, gz);
      c.fill([&](float x, float y) { return std::max(segment(x, y, a[0], a[1], b[0], b[1], 0.3f), inside(x, y)); },
             with_alpha(palette::cyan, 0.12f));
    }
    // Glowing walls along the outline.
    for (std::size_t i = 0; i < o.points.size(); ++i) {
      const krel::level_vec2& p = o.points[i];
      // The remainder joins the last point to the first and closes the wall.
      const krel::level_vec2& q = o.points[(i + 1) % o.points.size()];
      const point a = v.at(p.x, 0, p.y), b = v.at(q.x, 0, q.y);
      const point at = v.at(p.x, 0.9f, p.y), bt = v.at(q.x, 0.9f, q.y);
      // Along the foot and back along the top; swapping the last two points would twist the face
      // into a bow tie.
      const std::vector<point> face{a, b, bt, at};
      c.fill([&](float x, float y) { return polygon(x, y, face); }, with_alpha(hex(0x3A4A7A), 0.9f));
      const rgba rim = pressed ? mix(palette::cyan, palette::white, 0.4f) : palette::cyan;
      c.fill([&](float x, float y) { return segment(x, y, at[0], at[1], bt[0], bt[1], 0.7f); }, rim);
    }
  }
  // Far bricks first, so nearer ones stand in front.
  std::vector<std::size_t> order(bricks.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Each footprint has four corners, so the sum of their z sorts just as the mean would. Larger z
  // is farther away.
  auto depth = [&](const box& b) {
    float z = 0;
    for (const point& p : b.ground) z += p[1];
    return z;
  };
  // Stable, so bricks at equal depth keep the order they have in the level.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth(bricks[a]) > depth(bricks[b]); });
  for (std::size_t i : order) {
    const box& b = bricks[i];
    rgba col = pressed ? mix(b.colour, palette::white, 0.2f) : b.colour;
    std::vector<point> all, top;
    for (const point& g : b.ground) {
      all.push_back(v.at(g[0], 0, g[1]));
      top.push_back(v.at(g[0], b.top, g[1]));
      all.push_back(top.back());
    }
    // A box is convex and stays so when projected, so the hull of its eight corners is its
    // silhouette.
    const std::vector<point> body = hull(all);
    // Shifting the sample point back moves the shadow 0.7 right and 1.2 down. The 0.2 added here
    // and below draws each edge in by a fifth of a pixel.
    c.fill([&](float x, float y) { return polygon(x - 0.7f, y - 1.2f, body) + 0.2f; }, rgba{0, 0, 0.02f, 0.45f * col.a});
    // The whole silhouette is painted dark and the lighter top laid over it, which leaves the
    // sides showing. mix moves alpha too: glass at 0.8 has a body at 0.89.
    c.fill([&](float x, float y) { return polygon(x, y, body) + 0.2f; }, mix(col, palette::night, 0.45f));
    c.fill([&](float x, float y) { return polygon(x, y, top) + 0.2f; }, mix(col, palette::white, 0.15f));
  }
  // Last of all, so that no brick or wall covers the number or the frame.
  number(c, n, pressed);
  frame(c, pressed);
  return c.to_image();
}

}  // namespace menu_art
