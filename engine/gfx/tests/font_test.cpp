// Bitmap fonts read from font/*.sp text: glyphs from an atlas or whole
// textures, metrics, kerning, widths on screen, and the reader's errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/fonts/font.h"
#include "quad_test_support.h"

namespace {

using krel::font;

// Turns test text into a property tree. A parse error is reported as a test failure with the
// reader's message, but the tree is still returned and the test goes on.
krel::props::props_composite props_from(const std::string& text) {
  krel::props::props_composite tree;
  std::wstring errors;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_TRUE(krel::props::append_from_range(p, p + text.size(), tree, errors, L"test.sp")) << krel::to_narrow(errors);
  return tree;
}

// Adds a small hand-made atlas to the base fixture's device and textures. Its coordinates are
// fractions of the texture, so the font has to work out pixel sizes from them.
class font_test : public quad_device_test {
 protected:
  void SetUp() override {
    quad_device_test::SetUp();
    // The base SetUp may have skipped or failed, and returning from it does not stop this
    // override.
    if (IsSkipped() || HasFatalFailure()) return;
    // A 64 x 32 atlas texture: A is 16 pixels wide, V 8, the high glyph 4.
    images.entries = {{L"A", L"ff0000_64x32", 0, 0, 0.25f, 1},
                      {L"V", L"ff0000_64x32", 0.25f, 0, 0.125f, 0.5f},
                      {L"hi", L"ff0000_64x32", 0.5f, 0, 0.0625f, 0.5f}};
  }
  // The atlas may be null, in which case glyph images are looked up as whole textures.
  std::unique_ptr<font> parse(const std::string& text, const krel::atlas* a) {
    return font::parse(props_from(text), *textures, a);
  }
  krel::atlas images;
};

// U+8000 as UTF-8: a code at the top half of the 16-bit range.
const std::string high = "\xE8\x80\x80";

TEST_F(font_test, glyphs_take_their_metrics_from_the_file_and_the_image) {
  // Of the seven glyph entries four survive: 65, 86, 63 and 32768. The entry 65b reads as 65 again
  // and is dropped, while x and 70000 are logged and skipped without failing the load.
  const auto f = parse("height 40\n"
                       "creation_resolution (800, 600)\n"
                       "glyphs {\n"
                       "  65 (\"A\", 10, 1, 2)\n"
                       "  65b (\"V\", 99)\n"          // the same code again: the first wins
                       "  86 (\"V\")\n"               // advance of the image's width, offsets 0
                       "  63 (\"00ff00\", 7.9, 1.5, -2.5)\n"  // not in the atlas; metrics converted
                       "  32768 (\"hi\", -1, 0, 0)\n"
                       "  x (\"A\")\n"
                       "  70000 (\"A\")\n"             // beyond 16 bits: not a character code
                       "}\n"
                       "kerning ( (\"AV\", -2), (\"AV\", 9), \"skip\", (1, 2), (\"" + high + "A\", 3), (\"A" + high +
                           "\", 4.5) )\n",
                       &images);
  EXPECT_EQ(f->height, 40);
  EXPECT_EQ(f->creation_resolution[0], 800);
  EXPECT_EQ(f->creation_resolution[1], 600);
  EXPECT_TRUE(logs.has("debug", "Invalid code: x"));
  EXPECT_TRUE(logs.has("debug", "Invalid code: 70000"));
  ASSERT_EQ(f->glyphs.size(), 4u);

  const krel::glyph& a = f->find_glyph(L'A');
  EXPECT_EQ(a.texture, textures->get(L"ff0000_64x32"));
  EXPECT_EQ(a.advance, 10);
  EXPECT_EQ(a.pen_x, 1);
  EXPECT_EQ(a.pen_y, 2);
  // The atlas entry covers 0.25 of 64 pixels across and all 32 pixels down, giving 16 x 32.
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(a.height, 32);
  const krel::glyph& v = f->find_glyph(L'V');
  EXPECT_FLOAT_EQ(v.u0, 0.25f);
  // The right edge is offset plus width, 0.25 + 0.125 = 0.375; the advance left out in the file
  // becomes 0.125 * 64 = 8 pixels.
  EXPECT_FLOAT_EQ(v.u1, 0.375f);
  EXPECT_FLOAT_EQ(v.v1, 0.5f);
  EXPECT_EQ(v.advance, 8);
  EXPECT_EQ(v.pen_x, 0);
  EXPECT_EQ(v.pen_y, 0);
  // A given advance of -1 acts like a missing one: the image's width is used, 0.0625 * 64 = 4.
  EXPECT_EQ(f->find_glyph(0x8000).advance, 4);

  const krel::glyph& q = f->find_glyph(L'?');
  // A name that the atlas lacks is loaded as a texture under "font/", and the glyph covers all of
  // it, so u1 is 1.
  EXPECT_EQ(q.texture, textures->get(L"font/00ff00"));
  EXPECT_FLOAT_EQ(q.u1, 1.0f);
  // Fractions are cut toward zero: 7.9 gives 7, 1.5 gives 1 and -2.5 gives -2, not -3.
  EXPECT_EQ(q.advance, 7);
  EXPECT_EQ(q.pen_x, 1);
  EXPECT_EQ(q.pen_y, -2);
  EXPECT_EQ(&f->find_glyph(L'Z'), &f->fallback);
  // The fallback takes the metrics of the question mark when the font defines one.
  EXPECT_EQ(f->fallback.advance, 7);

  // The first of two equal pairs wins, so the later 9 is ignored. The bare string and the pair of
  // numbers in the list are passed over without an error.
  EXPECT_EQ(f->kerning(L'A', L'V'), -2);
  // Pairs are ordered: AV says nothing about VA.
  EXPECT_EQ(f->kerning(L'V', L'A'), 0);
  // Codes with the top bit set must work on either side of a pair, which a sign-extended code
  // would break; 4.5 is cut to 4.
  EXPECT_EQ(f->kerning(0x8000, L'A'), 3);
  EXPECT_EQ(f->kerning(L'A', 0x8000), 4);
  EXPECT_EQ(f->kerning(0x8000, 0x8000), 0);
}

TEST_F(font_test, widths_in_font_units_and_on_screen) {
  const auto f = parse("creation_resolution (800, 600)\n"
                       "glyphs { 65 (\"A\", 10) 86 (\"V\", 8) }\n"
                       "kerning ( (\"AV\", -2) )\n",
                       &images);
  const krel::font_scale twice{800, 600, 1600, 1200};
  // Kerning counts between the two letters: 10 - 2 + 8 = 16. The reversed order has no pair and
  // gives 18.
  EXPECT_EQ(f->text_width(L"AV", 2), 16);
  EXPECT_EQ(f->text_width(L"VA", 2), 18);
  // At twice the size A takes 20 pixels and V takes (8 - 2) * 2 = 12; the scaled form below
  // multiplies both by 1.5.
  EXPECT_EQ(f->text_width_screen(L"AV", twice, 2), 20 + 12);
  EXPECT_EQ(f->text_width_screen(L"AV", twice, 0), 0);
  EXPECT_EQ(f->text_width_scaled(L"AV", twice, 2, 1.5f), 30 + 18);
  // The run is summed before it is rounded, not each glyph: 30 units are
  // 37.5 pixels, not 3 x 12; 3 x 5.5 units are 16.5, not 3 x 5.
  EXPECT_EQ(f->text_width_screen(L"AAA", {800, 600, 1000, 750}, 3), 37);
  EXPECT_EQ(f->text_width_scaled(L"AAA", {800, 600, 800, 600}, 3, 0.55f), 16);
  // A run fits when its width is strictly below the limit. A alone is 20 pixels wide, so 20 admits
  // nothing and 21 admits one; both together are 32, so 33 is the first limit that admits two.
  const std::pair<int, std::size_t> fits[] = {{5, 0}, {20, 0}, {21, 1}, {32, 1}, {33, 2}};
  for (const auto& [limit, count] : fits) EXPECT_EQ(f->fit_count(L"AV", twice, 2, limit), count) << limit;
  EXPECT_EQ(f->fit_count(L"AV", twice, 0, 0), 0u);
}

TEST_F(font_test, without_a_question_mark_the_built_in_fallback_serves) {
  const auto f = parse("glyphs { 65 (\"A\") }\n", nullptr);  // no atlas: "font/A" is a whole texture
  // The text gives neither height nor resolution, so these are the font's defaults.
  EXPECT_EQ(f->height, 32);
  EXPECT_EQ(f->creation_resolution[0], 1024);
  EXPECT_EQ(f->find_glyph(L'A').texture, textures->get(L"font/A"));
  EXPECT_EQ(f->find_glyph(L'A').advance, 4);
  const krel::glyph& g = f->find_glyph(L'Z');
  // With no question mark to copy, unknown characters get a glyph of 10 x 10 with advance 8 and no
  // texture. They still take up room, so two of them measure 16.
  EXPECT_FALSE(g.texture.valid());
  EXPECT_EQ(g.width, 10);
  EXPECT_EQ(g.height, 10);
  EXPECT_EQ(g.advance, 8);
  EXPECT_EQ(f->text_width(L"ZZ", 2), 16);
}

TEST_F(font_test, malformed_files_are_refused_with_their_reason) {
  // A missing glyph section and one of the wrong type share a message; the other cases each break
  // one level of the structure.
  const std::pair<std::string, std::string> cases[] = {
      {"height 3\n", "'glyphs' property not found or is not composite"},
      {"glyphs (1, 2)\n", "'glyphs' property not found or is not composite"},
      {"glyphs { 65 \"A\" }\n", "value of '65' required to be an array"},
      {"glyphs { 65 (\"A\") }\nkerning { a 1 }\n", "'kerning' property must be an array of arrays"},
      {"glyphs { 65 (\"A\") }\nkerning ( (\"AVA\", 1) )\n", "expecting string of two chars for kerning pair, got: AVA"},
  };
  for (const auto& [text, message] : cases) {
    try {
      // The result is dropped because only the exception matters; the next line is reached when
      // the bad text was accepted.
      parse(text, &images);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  try {
    krel::font_load(L"font/missing.sp", *textures, &images);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const std::runtime_error& e) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e.what(), "Failed to load font info");
  }
}

}  // namespace
