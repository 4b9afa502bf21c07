// The .tai reader and lookups, and texture regions taken from atlases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/atlas/texture_region.h"
#include "quad_test_support.h"

namespace {

using krel::atlas;

// Hands the reader the half-open byte range of the text. The end is a pointer, so the string's
// terminating zero is not part of the input.
bool parse(const std::string& text, atlas& a) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  return krel::parse_atlas({p, p + text.size()}, a);
}

// names lists the entries the text should add, in file order; it is empty for a refused text and
// for one that holds only comments.
struct parse_case {
  const char* what;
  std::string text;
  bool ok;
  std::vector<std::wstring> names;
};

TEST(atlas_reader, parses_whole_files_or_nothing) {
  const std::string line = "glyph_65\t\tfont/geek_0, 0, 2D, 0.25, 0.5, 0.0, 0.125, 0.0625";
  const std::vector<parse_case> cases = {
      {"a typical line, with the comma written after the index", line + "\n", true, {L"glyph_65"}},
      {"the grammar's own form without that comma", "a\tt,0 2D,0,0,0,1,1", true, {L"a"}},
      {"the last line ends at the end of the text", line, true, {L"glyph_65"}},
      {"CR LF and lone CR line ends", "a\tt,0,2D,0,0,0,1,1\r\nb\tt,0,2D,0,0,0,1,1\rc\tt,0,2D,0,0,0,1,1", true,
       {L"a", L"b", L"c"}},
      {"trailing blanks after the last number", line + " \t\n" + line + "  ", true, {L"glyph_65", L"glyph_65"}},
      {"comments and empty lines only", "# made by hand, with\ttabs, and commas\n\n   \n#x\tt,0,2D,0,0,0,1,1\n", true,
       {}},
      {"spaces before the name belong to it", "  pad \tt, 0, 2D, 0, 0, 0, 1, 1\n", true, {L"  pad "}},
      {"any index and depth, signs and exponents", "a\tt, -7, 2D, +1e-1, 5, -99.5, 2, 0.5E1\n", true, {L"a"}},
      {"an empty file", "", false, {}},
      {"a name without a following TAB", "a t, 0, 2D, 0, 0, 0, 1, 1\n", false, {}},
      {"a missing field", "a\tt, 0, 2D, 0, 0, 0, 1\n", false, {}},
      {"a word where a number belongs", "a\tt, 0, 2D, 0, x, 0, 1, 1\n", false, {}},
      {"one bad line spoils the good ones before it", line + "\nb\tt, 0, 3D, 0, 0, 0, 1, 1\n", false, {}},
  };
  for (const parse_case& c : cases) {
    atlas a;
    // An entry already present stands for an atlas filled earlier. Parsing must append behind it,
    // and a refused text must leave it as the only one, so the names are gathered from index 1.
    a.entries.push_back({L"kept", L"t", 0, 0, 1, 1});
    EXPECT_EQ(parse(c.text, a), c.ok) << c.what;
    std::vector<std::wstring> names;
    for (std::size_t i = 1; i < a.entries.size(); ++i) names.push_back(a.entries[i].name);
    // For the text with a good line before a bad one this expects no names at all: entries read
    // before the failure must not stay.
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(a.entries.front().name, L"kept") << c.what;
  }
}

TEST(atlas_reader, keeps_the_file_and_four_fractions_and_logs_the_count) {
  log_capture logs;
  atlas a;
  ASSERT_TRUE(parse("glyph_65\t\tfont/geek_0, 3, 2D, 0.25, 0.5, 9, 0.125, 0.0625\n# end\n", a));
  ASSERT_EQ(a.entries.size(), 1u);
  const krel::atlas_entry& e = a.entries[0];
  EXPECT_EQ(e.file, L"font/geek_0");
  EXPECT_FLOAT_EQ(e.u, 0.25f);
  EXPECT_FLOAT_EQ(e.v, 0.5f);
  // Of the five numbers after 2D the third, 9, is dropped: 0.25 and 0.5 become u and v, 0.125 and
  // 0.0625 the size.
  EXPECT_FLOAT_EQ(e.width, 0.125f);
  EXPECT_FLOAT_EQ(e.height, 0.0625f);
  EXPECT_TRUE(logs.has("debug", "Atlas: 1 textures"));
  ASSERT_TRUE(parse("# nothing\n", a));
  // The logged count is of the entries this text added, 0, while the atlas still holds the 1 from
  // before.
  EXPECT_TRUE(logs.has("debug", "Atlas: 0 textures"));
  EXPECT_EQ(a.entries.size(), 1u);
}

TEST(atlas_reader, finds_by_name_without_case_or_short_extension) {
  atlas a;
  // Two names differ only in case, so the lookups also show that the earlier entry wins. The names
  // with dots must be found as they stand, before an extension is cut off.
  a.entries = {{L"button", L"first"}, {L"Button", L"second"}, {L"a.b", L"short"}, {L"icon.jpeg", L"long"}};
  const std::vector<std::pair<std::wstring, const wchar_t*>> cases = {
      {L"button", L"first"},  {L"BUTTON", L"first"}, {L"button.tga", L"first"},
      {L"a.b", L"short"},     {L"icon.jpeg", L"long"}, {L"missing", nullptr},
  };
  for (const auto& [name, file] : cases) {
    const krel::atlas_entry* e = a.find(name);
    if (file == nullptr) {
      EXPECT_EQ(e, nullptr) << krel::to_narrow(name);
    } else {
      // Stops the test on a null entry, because the next line reads through it.
      ASSERT_NE(e, nullptr) << krel::to_narrow(name);
      EXPECT_EQ(e->file, file) << krel::to_narrow(name);
    }
  }
  EXPECT_EQ(a.find(L"button.jpeg"), nullptr);  // the extension is too long to cut
}

class texture_region_test : public quad_device_test {};

TEST_F(texture_region_test, from_atlas_takes_the_entry_or_falls_back_to_the_whole_texture) {
  atlas a;
  a.entries.push_back({L"dot", L"00ff00", 0.25f, 0.5f, 0.25f, 0.25f});
  krel::texture_region r;
  krel::texture_region::from_atlas(*textures, r, L"dot.png", a);
  EXPECT_EQ(r.texture, textures->get(L"00ff00"));
  EXPECT_FLOAT_EQ(r.left, 0.25f);
  EXPECT_FLOAT_EQ(r.top, 0.5f);
  // The region stores edges, not sizes: right is 0.25 + 0.25 = 0.5 and bottom is 0.5 + 0.25 =
  // 0.75.
  EXPECT_FLOAT_EQ(r.right, 0.5f);
  EXPECT_FLOAT_EQ(r.bottom, 0.75f);
  int px[2];
  r.pixel_size(px);  // of a 4 x 4 texture
  // A quarter of 4 pixels is 1 in each direction.
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[1], 1);

  // No entry has this name, so the name itself is looked up as a texture. r still holds the
  // earlier region, which the fallback must overwrite with 0 to 1.
  krel::texture_region::from_atlas(*textures, r, L"ff0000", a);
  EXPECT_EQ(r.texture, textures->get(L"ff0000"));
  EXPECT_FLOAT_EQ(r.left, 0.0f);
  EXPECT_FLOAT_EQ(r.bottom, 1.0f);
  krel::texture_region::pixel_size(0.5f, 0.0f, 0.25f, 1.0f, px, r.texture);  // reversed: the size is absolute
  // |0.25 - 0.5| x 4 = 1 across, and |1 - 0| x 4 = 4 down.
  EXPECT_EQ(px[0], 1);
  EXPECT_EQ(px[1], 4);

  EXPECT_FALSE(krel::load_atlas(L"atlas/missing.tai", a));
  // A file that cannot be loaded leaves the existing entry alone.
  EXPECT_EQ(a.entries.size(), 1u);
}

}  // namespace
