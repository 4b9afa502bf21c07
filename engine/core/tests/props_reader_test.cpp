// Typed readers: conversions, defaults and the key report.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/props/props_reader.h"
#include "props_test_support.h"

namespace krel::props {
namespace {

props_composite load(const char* text) {
  auto r = testing::parse_bytes(text);
  EXPECT_TRUE(r.ok) << text;
  // The tree is a member of a local, which return does not move by itself; without std::move it
  // would be deep-copied.
  return std::move(r.tree);
}

TEST(props_reader, scalars) {
  const props_composite c = load(
      "f 2.9 n -2.9 i 3 s \"5\" half 0.5 two 2 minus -1 big 1.9 none $x");
  props_reader r(c);
  int i = 0;
  float f = 0;
  bool b = false;
  std::wstring s;
  // The default 9 differs from the expected results, so a fallback would show. Floats truncate
  // toward zero: 2.9 gives 2 and -2.9 gives -2.
  r.read_int(L"f", i, 9);
  EXPECT_EQ(i, 2);
  r.read_int(L"n", i, 9);
  EXPECT_EQ(i, -2);
  // A string is not parsed as a number, so "5" yields the default.
  r.read_int(L"s", i, 9);
  EXPECT_EQ(i, 9);
  // The unknown constant $x loads as a key without a value, which reads like a missing one.
  r.read_int(L"none", i, 8);
  EXPECT_EQ(i, 8);
  r.read_float(L"i", f, 0.0f);
  EXPECT_EQ(f, 3.0f);
  r.read_float_key(L"missing", f, 4);
  EXPECT_EQ(f, 4.0f);
  // The number is cut to an int before the test against zero: 0.5 becomes 0 and reads false
  // despite its true default, while 1.9 becomes 1 and -1 stays nonzero, so both read true.
  const struct {
    const wchar_t* key;
    bool def;
    bool out;
  } bools[] = {{L"half", true, false}, {L"two", false, true}, {L"minus", false, true},
               {L"big", false, true},  {L"missing", true, true}, {L"s", false, false}};
  for (const auto& row : bools) {
    r.read_bool(row.key, b, row.def);
    EXPECT_EQ(b, row.out) << row.key;
  }
  r.read_wstring(L"s", s);
  EXPECT_EQ(s, L"5");
  // On a value that is not a string, read_string writes an empty text, while
  // read_string_or_default writes the word "default".
  r.read_string(L"i", s);
  EXPECT_EQ(s, L"");
  r.read_string_or_default(L"i", s);
  EXPECT_EQ(s, L"default");
}

TEST(props_reader, arrays_take_the_whole_default_when_short) {
  const props_composite c = load(
      "short (1, 2) long (1, 2, 3, 4) rect (10.7, 20, 30, 40) pair (1, \"x\") color 0xFF0000FF "
      "effect_orient (1, 2, 3, 4, 5) c4 (0.5, 0.25, 1, 0)");
  props_reader r(c);
  float v[4] = {-1, -1, -1, -1};
  const float def3[3] = {7, 8, 9};
  // Two elements cannot fill three floats, so the result is 7, 8, 9 and not the mixture 1, 2, 9.
  r.read_vec3(L"short", v, def3);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], 8);
  EXPECT_EQ(v[2], 9);
  r.read_vec3(L"long", v, def3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], -1);  // untouched
  const float def2[2] = {5, 6};
  r.read_vec2(L"long", v, def2);
  EXPECT_EQ(v[1], 2);

  // Default and output in the same storage: the default is still whole.
  float same[3] = {4, 5, 6};
  // If 1 and 2 were written straight into the output before the shortage showed, the default would
  // already be damaged and the result would be 1, 2, 6.
  r.read_vec3(L"short", same, same);
  EXPECT_EQ(same[0], 4);
  EXPECT_EQ(same[1], 5);
  EXPECT_EQ(same[2], 6);

  int rect[4] = {};
  const int rect_def[4] = {0, 0, 0, 0};
  r.read_rect(rect, rect_def);
  EXPECT_EQ(rect[0], 10);
  EXPECT_EQ(rect[3], 40);
  int pair[2] = {};
  const int pair_def[2] = {-1, -2};
  // The second element is a string, so the valid 1 is dropped too and both defaults are used.
  r.read_int_pair(L"pair", pair, pair_def);
  EXPECT_EQ(pair[0], -1);
  EXPECT_EQ(pair[1], -2);

  float color[4] = {};
  const float color_def[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  // An int colour is packed as alpha, red, green, blue from the top byte down, so 0xFF0000FF is
  // opaque blue.
  r.read_color(color, color_def);
  EXPECT_FLOAT_EQ(color[0], 0.0f);
  EXPECT_FLOAT_EQ(color[2], 1.0f);
  EXPECT_FLOAT_EQ(color[3], 1.0f);
  // This reader wants an array: the int under "color", which read_color accepts, gives the default
  // here.
  r.read_color_key(L"color", color, color_def);
  EXPECT_FLOAT_EQ(color[0], 0.1f);
  r.read_color_key(L"c4", color, color_def);
  EXPECT_FLOAT_EQ(color[0], 0.5f);
  EXPECT_FLOAT_EQ(color[1], 0.25f);

  float orient[4] = {};
  const float orient_def[4] = {};
  r.read_effect_orient(orient, orient_def);
  EXPECT_EQ(orient[3], 4);
}

TEST(props_reader, list_matchers_stop_at_the_first_bad_element) {
  const props_composite c = load("a (1, 2.5, \"x\", 4)");
  const props_array& a = *c.at(L"a").array();
  float f[4] = {0, 0, 0, 0};
  EXPECT_TRUE(match_floats2(a.begin(), a.end(), f));
  // Fails at the third element, the string. Unlike the reader methods, the matchers write directly
  // to the output, so a caller must discard it on false.
  EXPECT_FALSE(match_floats4(a.begin(), a.end(), f));
  EXPECT_EQ(f[1], 2.5f);  // written before the failure
  int i[2] = {};
  EXPECT_TRUE(match_ints2(a.begin(), a.end(), i));
  EXPECT_EQ(i[1], 2);
  EXPECT_FALSE(match_floats6(a.begin(), a.end(), f));
  EXPECT_FALSE(read_color_array(c.at(L"a"), f));
}

TEST(props_reader, without_a_report_stream_nothing_is_written) {
  const props_composite c = load("a 1 b 2");
  props_reader r(c);
  int i = 0;
  r.read_int(L"a", i, 0).read_int(L"c", i, 0);
  r.extend_name(L"x");
  // Without a stream the reader keeps no names either, so extend_name has no effect.
  EXPECT_FALSE(r.tracking());
  EXPECT_EQ(r.context_name(), L"");
}

TEST(props_reader, the_report_lists_garbage_defaults_and_used_keys) {
  const props_composite c = load("magnet { a 1 b 2 w \"text\" sub { x 1 } }");
  std::wostringstream report;
  {
    // The destructor writes the report, so the reader must go out of scope before the text is
    // compared.
    props_reader r(*c.at(L"magnet").composite(), &report);
    r.extend_name(L"magnet");
    int i = 0;
    r.read_int(L"a", i, 0).read_int(L"c", i, 0).read_int(L"w", i, 0);
    r.read_section(L"sub", [](props_reader& sub) {
      int x = 0;
      sub.read_int(L"x", x, 0).read_int(L"y", x, 0);
    });
    // The callback runs even though the section is absent, so that its outputs receive their
    // defaults.
    r.read_section(L"gone", [](props_reader& sub) {
      float f = 0;
      sub.read_float(L"z", f, 1.0f);
    });
  }
  // Nested readers end first, so their lines come before those of the parent; each reader writes
  // garbage, then defaults, then used keys. The string w was asked for as an int, so it counts
  // both as garbage and as a default.
  EXPECT_EQ(report.str(),
            L"DEFAULT:magnet:sub:y\n"
            L"USED:magnet:sub:x\n"
            L"DEFAULT:magnet:gone:z\n"
            L"GARBAGE:magnet:b\n"
            L"GARBAGE:magnet:w\n"
            L"DEFAULT:magnet:c\n"
            L"DEFAULT:magnet:w\n"
            L"DEFAULT:magnet:gone\n"
            L"USED:magnet:a\n"
            L"USED:magnet:sub\n");
}

}  // namespace
}  // namespace krel::props
