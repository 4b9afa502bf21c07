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
  const float hx = (hi.x - lo.x) / 2 * s.x * 0.99f, hz = (hi.z - lo.z) / 2 * s.z * 0.99f;
  std::vector<point> out;
  for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
    vec3 v = rotate(b.box_transform.rotation, {sx * hx, 0, sz * hz});
    v = {v.x + centre.x + b.box_transform.position.x, 0, v.z + centre.z + b.box_transform.position.z};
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
  for (const entry& e : table)
    if (name == e.name) return hex(e.rgb, e.alpha);
  return hex(0xE8E4FF);
}

void frame(canvas& c, bool pressed) {
  const float w = thumbnail_width, h = thumbnail_height;
  const auto shape = [=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); };
  c.stroke(shape, pressed ? mix(palette::cyan, palette::white, 0.5f) : with_alpha(palette::cyan, 0.7f),
           pressed ? 2.4f : 1.4f, -1.0f);
}

void number(canvas& c, int n, bool pressed) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", n);
  const text_mask m = letter(banner_face, 30, text, 1);
  const float right = float(thumbnail_width) - 9;
  const float w = float(m.ink_right - m.ink_left);
  c.fill([=](float x, float y) { return rounded_rect(x, y, right - w / 2, 22, w / 2 + 7, 15, 7); },
         with_alpha(palette::night, 0.7f));
  c.text(m, right - w / 2, 22, pressed ? palette::white : palette::gold, 0.6f, with_alpha(palette::cyan, 0.8f),
         pressed ? 4 : 0);
}

content_gen::image coming_soon(int n, bool pressed) {
  canvas c(thumbnail_width, thumbnail_height);
  const float w = thumbnail_width, h = thumbnail_height;
  c.fill([=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); },
         [=](float x, float y) {
           // A faint diagonal hatch, as over a field under construction.
           const float stripe = std::fmod(x + y, 16.0f) < 8.0f ? 0.05f : 0.0f;
           return mix(mix(hex(0x1C1640), hex(0x07061A), y / h), palette::cyan, stripe);
         });
  const text_mask big = letter(banner_face, 64, std::to_string(n), 2);
  c.text(big, w / 2, h / 2 - 8, with_alpha(palette::cyan, pressed ? 0.5f : 0.28f), 0.0f);
  c.text(letter(titles_face, 17, "COMING SOON", 2), w / 2, h - 24, pressed ? palette::white : hex(0xFFF0C0), 0.7f);
  frame(c, pressed);
  return c.to_image();
}

}  // namespace

content_gen::image level_thumbnail(const krel::level_data* level, int n, bool pressed) {
  if (level == nullptr || level->outlines.empty()) return coming_soon(n, pressed);
  const float w = thumbnail_width, h = thumbnail_height;
  // The field's extent: every outline and every brick.
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  auto grow = [&](float x, float z) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    z0 = std::min(z0, z);
    z1 = std::max(z1, z);
  };
  for (const krel::level_outline& o : level->outlines)
    for (const krel::level_vec2& p : o.points) grow(p.x, p.y);
  std::vector<std::vector<point>> bricks;
  for (const krel::level_brick& b : level->bricks) {
    bricks.push_back(footprint(b));
    for (const point& p : bricks.back()) grow(p[0], p[1]);
  }
  const float margin = 10;
  const float scale = std::min((w - 2 * margin) / std::max(x1 - x0, 1.0f), (h - 2 * margin) / std::max(z1 - z0, 1.0f));
  const float mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
  // x to the right, the far side (large z) at the top, as the player sees it.
  auto to_px = [&](point p) { return point{w / 2 + (p[0] - mx) * scale, h / 2 - (p[1] - mz) * scale}; };

  canvas c(thumbnail_width, thumbnail_height);
  c.fill([=](float x, float y) { return rounded_rect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 8); },
         [=](float, float y) { return mix(hex(0x141032), hex(0x05040F), y / h); });
  for (const krel::level_outline& o : level->outlines) {
    std::vector<point> poly;
    for (const krel::level_vec2& p : o.points) poly.push_back(to_px({p.x, p.y}));
    if (poly.size() < 3) continue;
    const auto inside = [&](float x, float y) { return polygon(x, y, poly); };
    c.fill(inside, [=](float x, float y) {
      // The floor's faint grid, one line per two world units.
      const float gx = std::fmod(std::abs((x - w / 2) / scale + mx), 2.0f), gy = std::fmod(std::abs((h / 2 - y) / scale + mz), 2.0f);
      const bool line = gx < 1.0f / scale * 1.2f || gy < 1.0f / scale * 1.2f;
      return line ? hex(0x2A2660) : hex(0x1A1740);
    });
    c.glow(inside, with_alpha(palette::cyan, pressed ? 0.7f : 0.45f), 4);
    c.stroke(inside, pressed ? mix(palette::cyan, palette::white, 0.4f) : palette::cyan, 1.3f);
  }
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    std::vector<point> poly;
    for (const point& p : bricks[i]) poly.push_back(to_px(p));
    rgba col = class_colour(level->bricks[i].class_name);
    if (pressed) col = mix(col, palette::white, 0.2f);
    const auto d = [&](float x, float y) { return polygon(x, y, poly) + 0.25f; };
    c.fill([&](float x, float y) { return d(x - 1, y - 1); }, rgba{0, 0, 0.02f, 0.5f});
    c.fill(d, [&](float, float y) {
      // Lit from the far side: the top of each footprint is brighter.
      float top = 1e9f, bottom = -1e9f;
      for (const point& p : poly) {
        top = std::min(top, p[1]);
        bottom = std::max(bottom, p[1]);
      }
      const float t = bottom > top ? (y - top) / (bottom - top) : 0.5f;
      return mix(mix(col, palette::white, 0.25f), mix(col, palette::night, 0.3f), t);
    });
  }
  number(c, n, pressed);
  frame(c, pressed);
  return c.to_image();
}

}  // namespace menu_art
