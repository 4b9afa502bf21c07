/*
 * Paints the menu's fixed-name pictures in code and hands them back as a list of named images. A
 * shape is a function from a point to a distance, negative inside, so shapes combine by
 * arithmetic: the minimum of two joins them, the maximum keeps their overlap, and subtracting a
 * number grows one. Each picture gets its own canvas, is built up from back to front with glows,
 * fills, strokes and text, and ends in to_image(). menu_images() drives it all from tables of
 * names, sizes and accents, making buttons twice, at rest and hovered. Words come from letter(),
 * whose exceptions pass straight through to the caller.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "menu_images.h"
#include "painting.h"
#include "shapes.h"

namespace menu_art {

namespace {

using dist_fn = std::function<float(float, float)>;

// The words on the buttons, as lang.sp spells them for the pages' own texts.
struct word {
  const char* name;
  const char* text;
};

// Chooses the rim and glow colour through accent_colour() and the hovered body through
// hover_body(). Both handle cool in their default branch, so a new accent comes out cyan until it
// has a case in each.
enum class accent { cool, warm, gold };

rgba accent_colour(accent a) {
  switch (a) {
    case accent::warm:
      return palette::magenta;
    case accent::gold:
      return palette::amber;
    default:
      return palette::cyan;
  }
}

// The lit body of a hovered button, warm or cool with its accent.
rgba hover_body(accent a) {
  switch (a) {
    case accent::warm:
      return hex(0x6C2C86);
    case accent::gold:
      return hex(0x7C5222);
    default:
      return hex(0x2C4C9C);
  }
}

// A dark glass panel with a thin glowing rim: the look of every frame.
void glass_panel(canvas& c, float x, float y, float w, float h, float radius, rgba rim, float alpha = 0.88f,
                 bool bright_top = true) {
  // rounded_rect() takes a centre and half sizes, while callers give the top left corner and the
  // full size.
  const float cx = x + w / 2, cy = y + h / 2;
  const dist_fn shape = [=](float px, float py) { return rounded_rect(px, py, cx, cy, w / 2, h / 2, radius); };
  // The order matters: the glow lies beneath the body, and the rim comes last so that neither the
  // body nor the sheen dulls it.
  c.glow(shape, with_alpha(rim, 0.28f), 10.0f);
  c.fill(shape, [=](float px, float py) {
    const float t = (py - y) / h;
    // The square root darkens the panel quickly near the top: a quarter of the way down, the mix
    // is already half midnight.
    rgba col = mix(with_alpha(palette::violet, alpha), with_alpha(palette::midnight, alpha), std::sqrt(t));
    // Faint diagonal sheen, as on glass.
    const float sheen = std::max(0.0f, 1.0f - std::abs((px - x) / w - t * 0.6f - 0.1f) * 5.0f);
    // The sheen's centre line runs from a tenth of the width at the top to seven tenths at the
    // bottom, and fades to nothing a fifth of the width to either side.
    col = mix(col, with_alpha(hex(0x5A4A9A), alpha), sheen * 0.12f);
    return col;
  });
  if (bright_top)
    c.stroke([=](float px, float py) { return rounded_rect(px, py, cx, cy - 1, w / 2 - 3, h / 2 - 3, radius - 2); },
             with_alpha(palette::white, 0.07f), 1.0f);
  c.stroke(shape, with_alpha(rim, 0.9f), 1.6f, -0.8f);
}

// A rectangular button in its rest or hover look, the word in the titles
// face.
content_gen::image rect_button(int w, int h, const std::string& label, accent a, bool hover,
                               const std::string& caption = "") {
  canvas c(w, h);
  const rgba acc = accent_colour(a);
  // The margin keeps the body off the picture's edge so that the glow has room. A 196 by 89 button
  // gets a body of 182 by 75.
  const float m = 7;
  const float cx = float(w) / 2, cy = float(h) / 2, hx = float(w) / 2 - m, hy = float(h) / 2 - m;
  const float r = hy * 0.55f;
  const dist_fn shape = [=](float x, float y) { return rounded_rect(x, y, cx, cy, hx, hy, r); };
  c.glow(shape, with_alpha(acc, hover ? 0.75f : 0.3f), hover ? 8.0f : 5.0f);
  c.fill(shape, [=](float, float y) {
    // Runs from 0 at the body's top edge to 1 at its bottom, not over the whole picture.
    const float t = (y - m) / (2 * hy);
    if (hover) return mix(mix(hover_body(a), acc, 0.3f), hex(0x101438), t * 0.9f);
    return mix(hex(0x332866), hex(0x0E0C2A), t);
  });
  // The top half catches the key light.
  c.fill([=](float x, float y) { return std::max(shape(x, y) + 2.0f, y - cy); },
         with_alpha(palette::white, hover ? 0.12f : 0.06f));
  c.stroke(shape, with_alpha(hover ? mix(acc, palette::white, 0.5f) : acc, 1.0f), hover ? 2.2f : 1.6f, -1.0f);
  const rgba ink = hover ? palette::white : hex(0xFFF8D0);
  // At rest the glow has neither alpha nor radius, so one text call serves both looks.
  const rgba glow = with_alpha(acc, hover ? 0.9f : 0.0f);
  if (caption.empty()) {
    // The height sets the starting size and the body's width may shrink it: 89 high starts at 32
    // pixels, with 158 to fit into. The tracking of 1 has to be the same here and in letter(), or
    // the measured width would not be the drawn one.
    const int px = fitting_size(titles_face, int(float(h) * 0.36f), label, int(2 * hx - 24), 1);
    c.text(letter(titles_face, px, label, 1), cx, cy, ink, 0.7f, glow, hover ? 5 : 0);
  } else {
    const text_mask small = letter(body_face, int(float(h) * 0.15f), caption, 1);
    // The caption is not fitted to the width. At a height of 87 it is 13 pixels, which suits a
    // short word; a long one would run over the sides.
    c.text(small, cx, cy - hy * 0.45f, with_alpha(mix(acc, palette::white, 0.4f), 0.9f), 0.5f);
    // With a caption above it, the label starts smaller and sits below the centre.
    const int px = fitting_size(titles_face, int(float(h) * 0.32f), label, int(2 * hx - 24), 1);
    c.text(letter(titles_face, px, label, 1), cx, cy + hy * 0.2f, ink, 0.7f, glow, hover ? 5 : 0);
  }
  return c.to_image();
}

enum class icon { play, gear, podium, power, question, star };

// Each case only sets the distance function `d`, in units of the size `s`, and the shared tail
// paints shadow and icon. The question mark is text instead, so it returns early and gets no
// shadow. An icon without a case would leave `d` empty, and calling an empty std::function throws.
void draw_icon(canvas& c, icon kind, float cx, float cy, float s, rgba ink) {
  dist_fn d;
  switch (kind) {
    case icon::play:
      d = [=](float x, float y) {
        return polygon(x, y, {{cx - s * 0.42f, cy - s * 0.5f}, {cx + s * 0.55f, cy}, {cx - s * 0.42f, cy + s * 0.5f}}) -
               s * 0.04f;
      };
      break;
    case icon::gear:
      d = [=](float x, float y) { return gear(x, y, cx, cy, s * 0.55f, 8); };
      break;
    case icon::podium:
      d = [=](float x, float y) {
        const float a = rounded_rect(x, y, cx - s * 0.38f, cy + s * 0.15f, s * 0.14f, s * 0.3f, 1.5f);
        const float b = rounded_rect(x, y, cx, cy - s * 0.05f, s * 0.14f, s * 0.5f, 1.5f);
        const float e = rounded_rect(x, y, cx + s * 0.38f, cy + s * 0.25f, s * 0.14f, s * 0.2f, 1.5f);
        // The minimum of the three distances joins the steps into one shape.
        return std::min({a, b, e});
      };
      break;
    case icon::power:
      d = [=](float x, float y) {
        // Taking the absolute distance to the circle turns the disc into a line along its edge;
        // subtracting 0.07 s gives that line its thickness.
        const float ring = std::abs(circle(x, y, cx, cy + s * 0.06f, s * 0.42f)) - s * 0.07f;
        // The ring opens at the top where the bar stands.
        const float gap = -(std::abs(x - cx) - s * 0.2f);
        // `gap` is positive within 0.2 s of the centre line, and the maximum with it pushes those
        // points outside the ring. It applies only above the centre; otherwise the ring would open
        // at the bottom too.
        const float arc = y < cy ? std::max(ring, gap) : ring;
        return std::min(arc, segment(x, y, cx, cy - s * 0.5f, cx, cy - s * 0.02f, s * 0.07f));
      };
      break;
    case icon::question:
      c.text(letter(titles_face, int(s * 1.2f), "?"), cx, cy, ink, 0.6f);
      return;
    case icon::star: {
      // The corners are worked out once rather than for each pixel. The lambda has to hold a copy,
      // because `p` is gone by the time `d` is painted after the switch.
      const std::vector<point> p = star(cx, cy + s * 0.04f, s * 0.58f, s * 0.25f, 5);
      d = [p](float x, float y) { return polygon(x, y, p) - 0.5f; };
      break;
    }
  }
  // Sampling the shape at x - 1, y - 2 moves it one pixel right and two down. This shadow must be
  // painted before the icon that covers it.
  c.fill([=](float x, float y) { return d(x - 1, y - 2); }, rgba{0, 0, 0.03f, 0.5f});
  c.fill(d, ink);
}

// A round main-page button: a glass disc with a glowing ring, an icon and
// the word below it.
content_gen::image round_button(int w, int h, float cx, float cy, float r, const std::string& label, icon ic,
                                accent a, bool hover) {
  // The centre is passed in because it need not be the picture's middle: START is 276 wide with
  // its centre at 136, not 138.
  canvas c(w, h);
  const rgba acc = accent_colour(a);
  const dist_fn disc = [=](float x, float y) { return circle(x, y, cx, cy, r - 3); };
  c.glow(disc, with_alpha(acc, hover ? 0.85f : 0.35f), hover ? 14.0f : 9.0f);
  c.fill(disc, [=](float x, float y) {
    // The light is centred 0.35 r above the disc's centre, so the top is bright and the lower edge
    // dark. For r = 112 the lowest point of the disc gives 148.2 / 156.8, about 0.95; the cap at 1
    // holds for anything farther out.
    const float d = std::hypot(x - cx, y - (cy - r * 0.35f)) / (r * 1.4f);
    if (hover) return mix(mix(hover_body(a), acc, 0.3f), hex(0x0C0E30), std::min(d, 1.0f));
    return mix(hex(0x3C2E78), hex(0x0A0824), std::min(d, 1.0f));
  });
  // Facets: a ring of faint spokes like a cut gem.
  for (int i = 0; i < 12; ++i) {
    // Twelve spokes, 30 degrees apart, run from 0.72 r out to r - 6, which is 80.6 to 106 for r =
    // 112. The circle stroked below at 0.72 r joins their inner ends, so the two factors belong
    // together.
    const float ang = float(i) * 3.14159265f / 6.0f;
    const float ex = cx + std::cos(ang) * (r - 6), ey = cy + std::sin(ang) * (r - 6);
    const float ix = cx + std::cos(ang) * r * 0.72f, iy = cy + std::sin(ang) * r * 0.72f;
    c.fill([=](float x, float y) { return segment(x, y, ix, iy, ex, ey, 0.6f); }, with_alpha(acc, 0.18f));
  }
  c.stroke([=](float x, float y) { return circle(x, y, cx, cy, r * 0.72f); }, with_alpha(acc, 0.35f), 1.2f);
  c.stroke(disc, with_alpha(hover ? mix(acc, palette::white, 0.5f) : acc, 1.0f), hover ? 3.0f : 2.2f, -1.5f);
  c.stroke([=](float x, float y) { return circle(x, y, cx, cy, r - 9); }, with_alpha(palette::white, 0.12f), 1.0f);
  // The upper rim catches the key light.
  c.fill([=](float x, float y) { return std::max(circle(x, y, cx, cy, r - 5), circle(x, y, cx, cy + r * 0.55f, r * 1.05f) * -1.0f); },
         with_alpha(palette::white, hover ? 0.10f : 0.06f));
  const rgba ink = hover ? palette::white : hex(0xFFF8D0);
  // Icon and word share the disc: the icon's centre is 0.2 r above the middle, the word's 0.42 r
  // below it.
  draw_icon(c, ic, cx, cy - r * 0.2f, r * 0.5f, with_alpha(hover ? palette::white : mix(acc, palette::white, 0.45f), 1));
  // For r = 92 the word starts at 38 pixels and may be 128 wide. Size and tracking feed both the
  // fitting and the drawing, as in rect_button().
  const int px = fitting_size(banner_face, int(r * 0.42f), label, int(r * 1.4f), 2);
  c.text(letter(banner_face, px, label, 2), cx, cy + r * 0.42f, ink, 0.7f, with_alpha(acc, 0.9f), hover ? 5 : 0);
  return c.to_image();
}

// A small square button with a triangle pointing left (minus) or right.
content_gen::image arrow_button(bool right, bool hover) {
  // The body's half height of 21 gives the 42 used in the gradient below, so the two change
  // together.
  const int w = 49, h = 57;
  canvas c(w, h);
  const float cx = 24.5f, cy = 28.5f;
  const dist_fn shape = [=](float x, float y) { return rounded_rect(x, y, cx, cy, 19, 21, 7); };
  c.glow(shape, with_alpha(palette::cyan, hover ? 0.8f : 0.3f), 5);
  c.fill(shape, [=](float, float y) {
    return hover ? mix(hex(0x2E6ABE), hex(0x0E1A44), (y - 7) / 42) : mix(hex(0x332866), hex(0x0E0C2A), (y - 7) / 42);
  });
  c.stroke(shape, hover ? mix(palette::cyan, palette::white, 0.5f) : palette::cyan, 1.6f, -0.8f);
  // Mirrors the triangle about the centre: pointing right, it spans x 17.5 to 33.5, pointing left
  // 31.5 to 15.5. Mirroring also reverses the order of the corners, so polygon() gets them both
  // ways round.
  const float s = right ? 1.0f : -1.0f;
  const std::vector<point> tri = {{cx - s * 7, cy - 11}, {cx + s * 9, cy}, {cx - s * 7, cy + 11}};
  c.fill([&](float x, float y) { return polygon(x - 1, y - 2, tri) - 1; }, rgba{0, 0, 0.03f, 0.5f});
  c.fill([&](float x, float y) { return polygon(x, y, tri) - 1; }, hover ? palette::white : hex(0xFFF8D0));
  return c.to_image();
}

// Two thick strokes that share the point 19, 35, joined by the minimum so that the corner has no
// seam. options_popup() centres its empty boxes by half of this 43 by 50 size, so a new size has
// to be carried over there.
content_gen::image tick() {
  canvas c(43, 50);
  const dist_fn mark = [](float x, float y) {
    return std::min(segment(x, y, 10, 26, 19, 35, 3.2f), segment(x, y, 19, 35, 34, 13, 3.2f));
  };
  c.glow(mark, with_alpha(palette::cyan, 0.8f), 6);
  c.fill(mark, mix(palette::cyan, palette::white, 0.55f));
  return c.to_image();
}

// The body's centre, 21.5, 33.5, is the offset options_popup() adds to find the ends of its
// tracks. Moving it here without changing it there would put the knob off its track.
content_gen::image slider_knob() {
  canvas c(43, 67);
  const dist_fn shape = [](float x, float y) { return rounded_rect(x, y, 21.5f, 33.5f, 11, 26, 10); };
  c.glow(shape, with_alpha(palette::cyan, 0.6f), 7);
  // The brightest column is x 18, a little left of the centre, which makes the knob look round and
  // lit from the left; the colour is darkest near the right edge, at x 32.
  c.fill(shape, [](float x, float) { return mix(hex(0xE8F8FF), hex(0x5AA8D8), std::abs(x - 18) / 14); });
  c.stroke(shape, palette::cyan, 1.4f, -0.7f);
  for (float y : {27.0f, 33.5f, 40.0f})
    c.fill([y](float px, float py) { return segment(px, py, 15, y, 28, y, 1.0f); }, with_alpha(hex(0x1A3060), 0.8f));
  return c.to_image();
}

// The body stands 6 pixels in from each edge, leaving room for the glow, and the gradient's (y -
// 6) / 60 spans exactly its height.
content_gen::image enter_field() {
  canvas c(508, 72);
  const dist_fn shape = [](float x, float y) { return rounded_rect(x, y, 254, 36, 248, 30, 10); };
  c.glow(shape, with_alpha(palette::cyan, 0.3f), 6);
  c.fill(shape, [](float, float y) { return mix(hex(0x04030E, 0.95f), hex(0x15123A, 0.95f), (y - 6) / 60); });
  // Inset shadow along the top edge.
  c.fill([&](float x, float y) { return std::max(shape(x, y), y - 14); }, rgba{0, 0, 0, 0.35f});
  c.stroke(shape, palette::cyan, 1.5f, -0.75f);
  return c.to_image();
}

// A popup's frame: the glass panel with a band behind its title.
content_gen::image popup(int w, int h, float title_y) {
  // `title_y` is the middle of the title band in the popup's own pixels. Only the frame is painted
  // here, no title text.
  canvas c(w, h);
  glass_panel(c, 8, 8, float(w) - 16, float(h) - 16, 26, palette::cyan, 0.94f);
  // Title band.
  c.fill([=](float x, float y) { return rounded_rect(x, y, float(w) / 2, title_y, float(w) / 2 - 50, 26, 20); },
         [=](float x, float) {
           // Falls from 1 in the middle to 0 at the band's ends. Pixels just beyond the ends would
           // make it negative, so it is held at 0 before the square root.
           const float t = 1.0f - std::abs(x - float(w) / 2) / (float(w) / 2 - 50);
           return with_alpha(palette::cyan, 0.13f * std::sqrt(std::max(t, 0.0f)));
         });
  // The line runs 30 below the band's middle, 4 clear of the band's lower edge.
  c.fill([=](float x, float y) { return segment(x, y, 70, title_y + 30, float(w) - 70, title_y + 30, 0.7f); },
         with_alpha(palette::cyan, 0.55f));
  // Corner sparks in the accent colours.
  for (auto [x, y] : {point{30, 30}, point{float(w) - 30, 30}, point{30, float(h) - 30}, point{float(w) - 30, float(h) - 30}}) {
    // Four points with a short inner radius of 2 against 7 make a narrow sparkle.
    const std::vector<point> p = star(x, y, 7, 2, 4);
    c.glow([&](float px, float py) { return polygon(px, py, p); }, with_alpha(palette::gold, 0.5f), 5);
    c.fill([&](float px, float py) { return polygon(px, py, p); }, palette::gold);
  }
  return c.to_image();
}

// Positions inside are written in page coordinates and brought into the picture by subtracting the
// origin `ox`, `oy`. If the page moves the popup, the origin has to follow, or boxes and tracks
// drift away from the controls laid over them.
content_gen::image options_popup() {
  // Drawn at {155, 108, 714, 552}; the page puts its labels at x 231 and the
  // check boxes, arrows and knobs to their right.
  const float ox = 155, oy = 108;
  canvas c(714, 552);
  glass_panel(c, 8, 8, 698, 536, 28, palette::cyan, 0.97f);
  c.fill([](float x, float y) { return rounded_rect(x, y, 357, 24 + 8, 300, 26, 20); },
         [](float x, float) { return with_alpha(palette::cyan, 0.13f * std::sqrt(std::max(0.0f, 1.0f - std::abs(x - 357) / 300))); });
  c.fill([](float x, float y) { return segment(x, y, 70, 62, 644, 62, 0.7f); }, with_alpha(palette::cyan, 0.55f));
  // Row bands behind the four options.
  for (float y : {215.0f, 289.0f, 365.0f, 437.0f}) {
    // For the first row this is 215 + 32 - 108 = 139, and the band is centred 6 higher, at 133.
    const float cy = y + 32 - oy;
    c.fill([=](float x, float py) { return rounded_rect(x, py, 357, cy - 6, 300, 30, 12); }, with_alpha(palette::white, 0.035f));
  }
  // Empty boxes under the ticks.
  for (float y : {200.0f, 274.0f}) {
    // 21.5 and 25 are half the size of the tick() picture, so a tick placed at 539, 200 lands
    // centred on its box, at 405.5, 117 in here.
    const float cx = 539 + 21.5f - ox, cy = y + 25 - oy;
    const dist_fn box = [=](float x, float py) { return rounded_rect(x, py, cx, cy, 16, 16, 4); };
    c.fill(box, hex(0x04030E, 0.9f));
    c.stroke(box, palette::cyan, 1.5f, -0.75f);
  }
  // Tracks the knobs slide along: from the left knob centre to the right.
  for (float y : {351.0f, 423.0f}) {
    // 583 is the knob picture's left edge at the lowest setting and 157 its travel; adding half
    // its width gives the centre. The track therefore runs from 449.5 to 606.5 in the popup's
    // pixels.
    const float cy = y + 33.5f - oy, x0 = 583 + 21.5f - ox, x1 = 583 + 157 + 21.5f - ox;
    c.fill([=](float x, float py) { return segment(x, py, x0, cy, x1, cy, 4); }, hex(0x04030E, 0.95f));
    // The same segment again, tinted from teal at the left to cyan at the right over the dark
    // groove.
    c.fill([=](float x, float py) { return segment(x, py, x0, cy, x1, cy, 4); },
           [=](float x, float) { return with_alpha(mix(palette::teal, palette::cyan, (x - x0) / (x1 - x0)), 0.45f); });
    // Nine marks for eight steps, 19.625 pixels apart, so that both ends of the travel get one.
    for (int k = 0; k <= 8; ++k) {
      const float tx = x0 + 157.0f * float(k) / 8.0f;
      c.fill([=](float x, float py) { return segment(x, py, tx, cy + 10, tx, cy + 15, 0.7f); }, with_alpha(palette::cyan, 0.5f));
    }
  }
  return c.to_image();
}

// Full-screen pieces: the page backgrounds lie over the flying scene, so
// they darken and frame it and stay open where the scene should show.
void vignette(canvas& c, float strength) {
  const float w = float(c.width()), h = float(c.height());
  // A constant negative distance counts as inside everywhere, so the fill reaches every pixel and
  // the colour function alone decides what shows.
  c.fill([](float, float) { return -1.0f; }, [=](float x, float y) {
    const float dx = (x - w / 2) / (w / 2), dy = (y - h / 2) / (h / 2);
    const float d = std::sqrt(dx * dx * 0.8f + dy * dy);
    // Clear up to a distance of 0.45, then darker outwards. With strength 1 the middle of the left
    // edge gets (0.894 - 0.45) * 1.3 = 0.58, while a corner would reach 1.16 and is held at 0.85,
    // so some of the scene still shows through.
    return with_alpha(palette::night, std::clamp(strength * (d - 0.45f) * 1.3f, 0.0f, 0.85f));
  });
}

// Centred on x 512, so it fits only the 1024 wide pages. The size is used as given, with no
// fitting to the width.
void title(canvas& c, const std::string& text, float cy, int px) {
  const text_mask m = letter(banner_face, px, text, 3);
  c.text(m, 512, cy, hex(0xFFF8D0), 0.8f, with_alpha(palette::cyan, 0.7f), 6);
}

// A thin glowing line with bright ends, for the frames' circuitry.
void trace(canvas& c, point a, point b, rgba col) {
  // The line is painted fainter than the two dots that go over its ends.
  c.fill([=](float x, float y) { return segment(x, y, a[0], a[1], b[0], b[1], 0.8f); }, with_alpha(col, 0.55f));
  for (point p : {a, b}) c.fill([=](float x, float y) { return circle(x, y, p[0], p[1], 2.2f); }, with_alpha(col, 0.9f));
}

// The bands behind the texts fade with a power of the distance from the centre, which keeps them
// even and drops them off near the ends: halfway out, the logo band still has 15/16 of its
// strength.
content_gen::image main_background() {
  canvas c(1024, 768);
  vignette(c, 1.0f);
  // The logo band at the top.
  c.fill([](float x, float y) { return rounded_rect(x, y, 512, 96, 330, 70, 40); },
         [](float x, float) { return with_alpha(palette::midnight, 0.55f * (1.0f - std::pow(std::abs(x - 512) / 330, 4.0f))); });
  title(c, "ZENTAVIK", 92, 118);
  c.text(letter(titles_face, 18, "BREAK THE CRYSTAL ARENA", 4), 512, 160, with_alpha(palette::cyan, 0.9f), 0.6f);
  // A band behind the greeting and the profile link.
  c.fill([](float x, float y) { return rounded_rect(x, y, 512, 262, 300, 44, 30); },
         [](float x, float) { return with_alpha(palette::night, 0.5f * (1.0f - std::pow(std::abs(x - 512) / 300, 3.0f))); });
  // Sockets behind the round buttons and the lines that join them.
  struct socket {
    // Centres are in page pixels, and the radii repeat those of the round buttons in
    // menu_images(). A button that is moved or resized needs its socket changed here as well.
    float x, y, r;
  } sockets[] = {{510, 442, 112}, {803, 383, 92}, {216, 385, 92}, {737, 627, 92}, {280, 626, 92}, {512, 669, 70}};
  // Socket 0 is the hub, so the lines go from it to each of the other five.
  for (int i = 1; i < 6; ++i) {
    const socket& a = sockets[0];
    const socket& b = sockets[i];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A line starts and stops 14 beyond each radius, 4 clear of the ring drawn at r + 10. Towards
    // the socket at 803, 383 the length is 298.9, so it starts at about 633.5, 417. Dividing by
    // the length needs centres that differ from the hub's.
    trace(c, {a.x + dx / len * (a.r + 14), a.y + dy / len * (a.r + 14)},
          {b.x - dx / len * (b.r + 14), b.y - dy / len * (b.r + 14)}, palette::cyan);
  }
  for (const socket& s : sockets) {
    // The sockets' dark discs are 10 larger than the buttons, so a ring stays visible around each.
    c.fill([&](float x, float y) { return circle(x, y, s.x, s.y, s.r + 10); }, with_alpha(palette::night, 0.45f));
    c.stroke([&](float x, float y) { return circle(x, y, s.x, s.y, s.r + 10); }, with_alpha(palette::cyan, 0.35f), 1.2f);
  }
  // The version label's plate, bottom left.
  c.fill([](float x, float y) { return rounded_rect(x, y, 48, 730, 40, 16, 10); }, with_alpha(palette::night, 0.5f));
  return c.to_image();
}

// The grid of four rows by five columns is fixed in this picture, so the page has to place its
// thumbnails on the same spacing.
content_gen::image level_background() {
  canvas c(1024, 768);
  vignette(c, 0.9f);
  glass_panel(c, 50, 48, 924, 578, 22, palette::cyan, 0.8f);
  title(c, "SELECT LEVEL", 25, 34);
  // A socket under each thumbnail.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 5; ++col) {
      // Slots start at 68, 62 and repeat every 179 by 140; adding 85 and 63.5 gives the centre,
      // 153, 125.5 for the first. The socket's half size of 89 by 67.5 is 4 larger on each side,
      // which leaves a rim around a 170 by 127 slot and still 1 pixel between columns.
      const float x = 68 + 179.0f * float(col) + 85, y = 62 + 140.0f * float(r) + 63.5f;
      const dist_fn s = [=](float px, float py) { return rounded_rect(px, py, x, y, 89, 67.5f, 8); };
      c.fill(s, hex(0x04030E, 0.85f));
      c.stroke(s, with_alpha(palette::cyan, 0.35f), 1.0f);
    }
  // The bottom bar with the level range between Back and the difficulty.
  c.fill([](float x, float y) { return rounded_rect(x, y, 512, 710, 500, 52, 26); }, with_alpha(palette::night, 0.7f));
  // Fill and outline repeat the same numbers, so change both together. credits_background() draws
  // an equal bar.
  c.stroke([](float x, float y) { return rounded_rect(x, y, 512, 710, 500, 52, 26); }, with_alpha(palette::cyan, 0.4f), 1.0f);
  c.fill([](float x, float y) { return rounded_rect(x, y, 400, 700, 150, 26, 16); }, with_alpha(palette::violet, 0.6f));
  return c.to_image();
}

// Two panels side by side: a wide one with ten row bands and a narrow one at the right. The bands
// are part of the picture, so the row spacing of 54 has to agree with the page's list.
content_gen::image profiles_background() {
  canvas c(1024, 768);
  vignette(c, 0.9f);
  title(c, "PROFILES", 60, 56);
  glass_panel(c, 84, 112, 632, 572, 22, palette::cyan, 0.9f);
  for (int i = 0; i < 10; ++i) {
    // The first band is centred on 162. Bands are 48 high on a spacing of 54, leaving 6 between
    // them; the last ends at 672, inside the panel's 684.
    const float y = 128 + 54.0f * float(i) + 34;
    c.fill([=](float x, float py) { return rounded_rect(x, py, 400, y, 296, 24, 10); },
           with_alpha(palette::white, i % 2 == 0 ? 0.04f : 0.015f));
  }
  glass_panel(c, 752, 86, 226, 476, 22, palette::cyan, 0.8f);
  return c.to_image();
}

// The rank numbers are painted into the background, so ten rows are fixed here and the page
// supplies only the rest of each row.
content_gen::image scores_background() {
  canvas c(1024, 768);
  vignette(c, 0.9f);
  title(c, "HIGH SCORES", 34, 44);
  glass_panel(c, 140, 64, 744, 570, 22, palette::amber, 0.9f);
  for (int k = 0; k < 10; ++k) {
    // Row k's text stands in y 74 + 54 k .. + 40.
    const float y = 74 + 54.0f * float(k) + 21;
    // The first three rows get an amber band; the others alternate between two faint whites so the
    // eye can follow a row across.
    c.fill([=](float x, float py) { return rounded_rect(x, py, 512, y, 350, 24, 10); },
           with_alpha(k < 3 ? palette::amber : palette::white, k < 3 ? 0.07f : (k % 2 == 0 ? 0.04f : 0.015f)));
    // Gold for the first place, pale amber for the second and third, cyan from the fourth on.
    const rgba rank = k == 0 ? palette::gold : k < 3 ? mix(palette::amber, palette::white, 0.3f) : with_alpha(palette::cyan, 0.7f);
    // Left aligned at x 176, so "10." starts in line with the single digits, 14 inside the band's
    // left edge at 162.
    c.text_left(letter(banner_face, 34, std::to_string(k + 1) + "."), 176, y, rank, 0.5f);
  }
  // The divider is painted after the row bands, so it runs unbroken across them.
  c.fill([](float x, float y) { return segment(x, y, 600, 84, 600, 590, 0.6f); }, with_alpha(palette::amber, 0.35f));
  return c.to_image();
}

content_gen::image credits_background() {
  canvas c(1024, 768);
  vignette(c, 1.0f);
  // More opaque than the other pages' panels, so the flying scene disturbs the text less.
  glass_panel(c, 36, 22, 952, 628, 26, palette::cyan, 0.93f);
  // A band under the page's title, the middle left plain for the text.
  c.fill([](float x, float y) { return rounded_rect(x, y, 512, 56, 400, 34, 24); },
         [](float x, float) { return with_alpha(palette::cyan, 0.08f * std::sqrt(std::max(0.0f, 1.0f - std::abs(x - 512) / 400))); });
  c.fill([](float x, float y) { return rounded_rect(x, y, 512, 710, 500, 52, 26); }, with_alpha(palette::night, 0.7f));
  c.stroke([](float x, float y) { return rounded_rect(x, y, 512, 710, 500, 52, 26); }, with_alpha(palette::cyan, 0.4f), 1.0f);
  return c.to_image();
}

}  // namespace

// Builds the whole list afresh on each call, lettering included, and keeps nothing between calls.
// The names are how the pictures are identified afterwards, so renaming one here changes what the
// menu has to ask for.
std::vector<named_image> menu_images() {
  std::vector<named_image> out;
  // Runs `make` twice at once, so lambdas may capture a loop variable by reference. The hover look
  // gets the suffix: "mmStart" and "mmStartPressed".
  auto both = [&](const std::string& name, const std::function<content_gen::image(bool)>& make) {
    out.push_back({name, make(false)});
    out.push_back({name + "Pressed", make(true)});
  };
  out.push_back({"levSelectionBackground", level_background()});
  out.push_back({"mmBackground", main_background()});
  struct round {
    const char* name;
    const char* label;
    int w, h;
    // Centre and radius in the button picture's own pixels; the radius has to match the socket in
    // main_background().
    float cx, cy, r;
    icon ic;
    accent a;
  } rounds[] = {
      {"mmStart", "START", 276, 268, 136, 133, 112, icon::play, accent::gold},
      {"mmScores", "SCORES", 208, 206, 102, 108, 92, icon::podium, accent::cool},
      {"mmQuit", "QUIT", 208, 206, 101, 108, 92, icon::power, accent::warm},
      {"mmOptions", "OPTIONS", 208, 206, 101, 106, 92, icon::gear, accent::cool},
      {"mmCredits", "HELP", 208, 206, 100, 107, 92, icon::question, accent::cool},
      {"mmAwards", "AWARDS", 169, 168, 85, 85, 70, icon::star, accent::gold},
  };
  for (const round& r : rounds)
    both(r.name, [&](bool h) { return round_button(r.w, r.h, r.cx, r.cy, r.r, r.label, r.ic, r.a, h); });
  out.push_back({"profBackground", profiles_background()});
  struct rect {
    const char* name;
    const char* label;
    int w, h;
    accent a;
    // Use "" for no caption, not a null pointer, since it becomes a std::string; the empty string
    // selects the layout with one centred label.
    const char* caption;
  } rects[] = {
      {"profSelect", "SELECT", 196, 89, accent::cool, ""},
      {"profAdd", "ADD", 196, 89, accent::cool, ""},
      {"profDelete", "DELETE", 196, 89, accent::warm, ""},
      {"profCancel", "CANCEL", 196, 89, accent::warm, ""},
  };
  for (const rect& r : rects) both(r.name, [&](bool h) { return rect_button(r.w, r.h, r.label, r.a, h, r.caption); });
  out.push_back({"scores_background", scores_background()});
  out.push_back({"optionspopup", options_popup()});
  out.push_back({"welcomePopup", popup(574, 372, 40)});
  out.push_back({"enterField", enter_field()});
  out.push_back({"mmCreditsBackground", credits_background()});
  both("minusArrow", [](bool h) { return arrow_button(false, h); });
  both("plusArrow", [](bool h) { return arrow_button(true, h); });
  out.push_back({"tick", tick()});
  out.push_back({"slider", slider_knob()});
  // The difficulty buttons are the ones with a caption, so their label is smaller and sits lower
  // than on the plain buttons of the same size.
  const rect more[] = {
      {"back", "BACK", 192, 87, accent::cool, ""},
      {"next", "NEXT", 192, 87, accent::cool, ""},
      {"ok", "OK", 196, 90, accent::cool, ""},
      {"yes", "YES", 196, 90, accent::cool, ""},
      {"no", "NO", 196, 90, accent::warm, ""},
      {"difficultyNormal", "NORMAL", 192, 87, accent::cool, "DIFFICULTY"},
      {"difficultyHard", "HARD", 192, 87, accent::gold, "DIFFICULTY"},
      {"difficultyInsane", "INSANE", 192, 87, accent::warm, "DIFFICULTY"},
  };
  for (const rect& r : more) both(r.name, [&](bool h) { return rect_button(r.w, r.h, r.label, r.a, h, r.caption); });
  return out;
}

}  // namespace menu_art
