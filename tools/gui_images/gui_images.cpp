/*
 * Draws the GUI pictures in code instead of loading them. Each shape is a function from a point in
 * the unit square to a colour; paint samples it over the pixels and returns an RGBA image, with
 * the area outside the shape left transparent. Panels and buttons share one rounded rectangle and
 * differ in size, colours and corner radius. all_images gathers the results with their atlas names
 * and file names.
 */
#include "gui_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace gui_images {

namespace {

using content_gen::image;

struct rgba {
  float r, g, b, a;
};

// Clamped before scaling so the cast cannot wrap; 0.94 becomes 239.7 and rounds to 240.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

rgba mix(rgba a, rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints each pixel from a function of its centre in 0..1 (4 x 4 samples
// blended, so edges are smooth).
image paint(int w, int h, const std::function<rgba(float, float)>& f) {
  image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(std::size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Colour is summed weighted by alpha, so clear samples do not darken an edge. With 8 of 16
      // samples solid red and 8 clear, r / a stays 1 and only the alpha drops, to 128.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const rgba c = f((float(x) + (float(sx) + 0.5f) / 4) / float(w), (float(y) + (float(sy) + 0.5f) / 4) / float(h));
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      std::uint8_t* p = img.at(x, y);
      // Guards the division; a pixel with no coverage keeps the zeros it was filled with.
      if (a > 0) {
        p[0] = byte(r / a);
        p[1] = byte(g / a);
        p[2] = byte(b / a);
      }
      p[3] = byte(a / 16);
    }
  return img;
}

// Signed distance to a rounded rectangle filling the unit square less a
// margin, in units of the square.
float rounded_box(float x, float y, float aspect, float margin, float radius) {
  // x is stretched by the aspect, which makes the image height the unit in both directions and
  // keeps the corners round on wide pictures. The result is negative inside: the centre of a 512 x
  // 320 panel with margin 0.02 gives -0.48, the distance to its top edge.
  const float hx = 0.5f * aspect - margin, hy = 0.5f - margin;
  const float dx = std::abs((x - 0.5f) * aspect) - (hx - radius), dy = std::abs(y - 0.5f) - (hy - radius);
  const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - radius;
}

// A panel: a violet-to-midnight gradient with a glowing cyan rim.
image panel(int w, int h, rgba top, rgba bottom, rgba rim, float radius) {
  const float aspect = float(w) / float(h);
  return paint(w, h, [=](float x, float y) {
    const float d = rounded_box(x, y, aspect, 0.02f, radius);
    if (d > 0) return rgba{0, 0, 0, 0};
    rgba c = mix(top, bottom, y);
    // The rim is 1 on the border and fades to 0 at 0.035 of the height inside; squaring keeps it
    // tight, so halfway in it is 0.25. The rim's alpha is mixed in too, so a translucent panel has
    // a solid edge.
    const float edge = std::clamp(1.0f + d / 0.035f, 0.0f, 1.0f);
    c = mix(c, rim, edge * edge);
    return c;
  });
}

image heart(int size) {
  return paint(size, size, [](float x, float y) {
    // The classic implicit heart, point down.
    const float px = (x - 0.5f) * 2.6f, py = (0.5f - y) * 2.6f;
    const float k = px * px + py * py - 1.0f;
    // Zero on the outline and negative inside: the centre gives -1, a corner of the picture about
    // 9.8.
    const float v = k * k * k - px * px * py * py * py;
    if (v > 0) return rgba{0, 0, 0, 0};
    // A highlight left of and above the centre, gone at a distance of 0.25.
    const float shine = std::clamp(1.0f - std::hypot(x - 0.36f, y - 0.3f) * 4.0f, 0.0f, 1.0f);
    return mix(mix(rgba{1.0f, 0.35f, 0.45f, 1}, rgba{0.6f, 0.05f, 0.2f, 1}, y), rgba{1, 0.9f, 0.95f, 1}, shine * 0.8f);
  });
}

image level_icon(int size) {
  // A little brick seen slightly from above.
  return paint(size, size, [](float x, float y) {
    if (x < 0.1f || x > 0.9f || y < 0.25f || y > 0.75f) return rgba{0, 0, 0, 0};
    if (y < 0.38f) return rgba{0.75f, 0.9f, 1.0f, 1};
    // The front face starts at 0.38 and is 0.37 high, so the blend runs exactly from 0 to 1.
    return mix(rgba{0.35f, 0.6f, 1.0f, 1}, rgba{0.1f, 0.15f, 0.5f, 1}, (y - 0.38f) / 0.37f);
  });
}

image loading_dot(int size) {
  return paint(size, size, [](float x, float y) {
    const float d = std::hypot(x - 0.5f, y - 0.5f) * 2.0f;
    if (d > 1) return rgba{0, 0, 0, 0};
    // Solid for the inner two thirds of the radius, then fading to nothing at the rim.
    return rgba{0.75f + 0.25f * (1 - d), 0.9f, 1.0f, std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f)};
  });
}

image button(bool pressed) {
  const rgba top = pressed ? rgba{0.1f, 0.45f, 0.7f, 1} : rgba{0.3f, 0.25f, 0.6f, 1};
  const rgba bottom = pressed ? rgba{0.05f, 0.2f, 0.4f, 1} : rgba{0.1f, 0.06f, 0.25f, 1};
  const rgba rim = pressed ? rgba{0.8f, 1.0f, 1.0f, 1} : rgba{0.35f, 0.85f, 1.0f, 1};
  return panel(128, 48, top, bottom, rim, 0.2f);
}

}  // namespace

std::vector<named_image> all_images() {
  std::vector<named_image> out;
  out.push_back({"heart", heart(64)});
  out.push_back({"level_icon", level_icon(64)});
  out.push_back({"loadingDot", loading_dot(32)});
  // The only picture whose file name differs from its atlas name, so it gives both.
  out.push_back({"cgui/black", paint(4, 4, [](float, float) { return rgba{0, 0, 0, 1}; }), "black"});
  out.push_back({"WelcomePopup", panel(512, 320, {0.16f, 0.12f, 0.34f, 0.94f}, {0.04f, 0.03f, 0.12f, 0.94f},
                                       {0.35f, 0.85f, 1.0f, 1}, 0.06f)});
  out.push_back({"achBackground", panel(512, 256, {0.12f, 0.08f, 0.26f, 0.85f}, {0.02f, 0.01f, 0.08f, 0.85f},
                                        {0.95f, 0.8f, 0.4f, 1}, 0.08f)});
  for (const char* name : {"OK", "YES", "NO"}) {
    out.push_back({name, button(false)});
    out.push_back({std::string(name) + "Pressed", button(true)});
  }
  // Pictures without a file name of their own are stored under their atlas name.
  for (named_image& n : out)
    if (n.file.empty()) n.file = n.name;
  return out;
}

}  // namespace gui_images
