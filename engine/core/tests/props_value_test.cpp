// The value tree: key order, deep copies, conversions and path lookup.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "props_test_support.h"

namespace krel::props {
namespace {

using testing::dump;

TEST(props_value, keys_are_visited_in_utf16_unit_order) {
  props_composite c;
  // Keys compare unit by unit, not as numbers, so "10" precedes "9"; upper case sorts before the
  // underscore, and that before lower case.
  for (const wchar_t* key : {L"b", L"A", L"a", L"_c", L"10", L"9", L"\u00e9", L"Z"}) c[key].set_int(1);
  std::wstring order;
  for (const auto& entry : c) order += entry.first + L" ";
  EXPECT_EQ(order, L"10 9 A Z _c a b \u00e9 ");
}

TEST(props_value, float_to_int_truncates_and_clamps) {
  struct row {
    float in;
    int out;
  };
  // A plain cast of a float outside the int range, or of NaN, is undefined in C++, so the
  // conversion must check first. 2147483648 is one above INT_MAX and clamps, while -2147483648 is
  // exactly INT_MIN.
  const row rows[] = {{2.9f, 2},
                      {-2.9f, -2},
                      {0.5f, 0},
                      {3e9f, INT_MAX},
                      {-3e9f, INT_MIN},
                      {2147483648.0f, INT_MAX},
                      {-2147483648.0f, INT_MIN},
                      {std::numeric_limits<float>::infinity(), INT_MAX},
                      {-std::numeric_limits<float>::infinity(), INT_MIN},
                      {std::nanf(""), 0}};
  for (const row& r : rows) {
    props_value v;
    v.set_float(r.in);
    int out = 12345;
    ASSERT_TRUE(v.as_int(out));
    EXPECT_EQ(out, r.out) << r.in;
    EXPECT_TRUE(v.to_int(out));
    EXPECT_EQ(out, r.out) << r.in;
  }
}

TEST(props_value, conversions_accept_only_their_kinds) {
  props_value i, s, n, none;
  i.set_int(3);
  s.set_wstring(L"5");
  n.set_narrow_string("5");
  float f = -1;
  ASSERT_TRUE(i.as_float(f));
  EXPECT_EQ(f, 3.0f);
  int out = 7;
  // A refused conversion leaves the output alone, so a caller can preload its default.
  EXPECT_FALSE(s.as_int(out));
  EXPECT_FALSE(none.as_int(out));
  EXPECT_EQ(out, 7);
  std::wstring text = L"keep";
  // Narrow text is not widened on request; only the wide kind converts.
  EXPECT_FALSE(n.as_wstring(text));
  EXPECT_FALSE(i.as_wstring(text));
  EXPECT_EQ(text, L"keep");
  EXPECT_TRUE(s.as_wstring(text));
  EXPECT_EQ(text, L"5");
}

TEST(props_value, colours_from_ints_and_arrays) {
  float c[4] = {};
  props_value v;
  // The top byte is alpha: 0x80 is 128, and 128 / 255 is about 0.50196. The next byte, 0xFF, is
  // red.
  v.set_int(static_cast<int>(0x80FF0000u));
  ASSERT_TRUE(v.as_color(c));
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 0.0f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  EXPECT_NEAR(c[3], 0.50196f, 1e-5f);

  v.set_int(static_cast<int>(0xFF000000u));
  ASSERT_TRUE(v.as_color(c));
  EXPECT_EQ(c[0] + c[1] + c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);

  // A float is no colour, even though it converts to an int elsewhere.
  v.set_float(1.0f);
  EXPECT_FALSE(v.as_color(c));

  // Four elements are needed and extra ones are ignored, so the 9 is dropped here, while the array
  // of three below is refused.
  props_array five;
  for (float x : {0.1f, 0.2f, 0.3f, 0.4f, 9.0f}) five.emplace_back().set_float(x);
  v.set_array(five);
  ASSERT_TRUE(v.as_color(c));
  EXPECT_FLOAT_EQ(c[0], 0.1f);
  EXPECT_FLOAT_EQ(c[3], 0.4f);

  props_array three(five.begin(), five.begin() + 3);
  v.set_array(three);
  EXPECT_FALSE(v.as_color(c));
}

TEST(props_value, copies_are_deep) {
  auto r = testing::parse_bytes("a { b (1, \"x\", (2)) c { d \"y\" } }");
  ASSERT_TRUE(r.ok);
  props_value copy = r.tree.at(L"a");
  props_composite tree_copy = r.tree;
  // Emptying the source before the comparison exposes any payload that a copy still shares with
  // it.
  r.tree.clear();
  EXPECT_EQ(dump(tree_copy), L"{a={b=(i1,\"x\",(i2)) c={d=\"y\"}}}");
  props_composite wrapped;
  wrapped[L"a"] = copy;
  EXPECT_EQ(dump(wrapped), dump(tree_copy));

  props_value narrow;
  narrow.set_narrow_string("abc");
  props_value narrow_copy(narrow);
  narrow.release();
  ASSERT_NE(narrow_copy.narrow_payload(), nullptr);
  EXPECT_EQ(*narrow_copy.narrow_payload(), "abc");
}

// Mended: the target's payload used to be freed before the copy was made.
TEST(props_value, assignment_from_itself_or_its_own_subtree) {
  auto r = testing::parse_bytes("a { b { c (1, 2) d \"text\" } e 5 }");
  ASSERT_TRUE(r.ok);
  props_value a = r.tree.at(L"a");

  // A second name for the same object, so the next line really assigns a value to itself.
  const props_value& self = a;
  a = self;
  EXPECT_EQ(dump(*a.composite()), L"{b={c=(i1,i2) d=\"text\"} e=i5}");

  // The right-hand side lives inside the payload that the assignment replaces, so it must be
  // copied before the old payload is freed.
  a = a.composite()->at(L"b");
  EXPECT_EQ(dump(*a.composite()), L"{c=(i1,i2) d=\"text\"}");

  // Same hazard two levels down, with a change of kind: the composite becomes the int at index 1
  // of (1, 2), which is 2.
  a = a.composite()->at(L"c").array()->at(1);
  EXPECT_EQ(a.int_payload(), 2);

  props_value s;
  s.set_wstring(L"x");
  // The setters take references too, so they must also cope with an argument that is their own
  // payload.
  s.set_wstring(*s.wstring_payload());
  EXPECT_EQ(*s.wstring_payload(), L"x");

  props_value holder;
  holder.set_composite(*r.tree.at(L"a").composite());
  holder.set_composite(*holder.composite()->at(L"b").composite());
  EXPECT_EQ(dump(*holder.composite()), L"{c=(i1,i2) d=\"text\"}");
}

TEST(props_value, find_path) {
  auto r = testing::parse_bytes("a { b { c 1 } n 3 } x 1");
  ASSERT_TRUE(r.ok);
  // Kept as an address because the lookup must return the node in the tree itself, not an equal
  // copy.
  const props_composite* b = &*r.tree.at(L"a").composite()->at(L"b").composite();
  struct row {
    const wchar_t* path;
    const props_composite* found;
  };
  // Empty segments are skipped, so doubled, leading and trailing slashes do not matter and "" or
  // "///" gives the root. Only a composite can be found: "a/n" names an int and yields null. Case
  // counts, and "." is an ordinary key.
  const row rows[] = {
      {L"a/b", b},        {L"a//b", b},     {L"/a/b", b},      {L"a/b/", b},   {L"///", &r.tree},
      {L"", &r.tree},     {L"a/n", nullptr}, {L"x", nullptr},   {L"a/b/c", nullptr},
      {L"A/b", nullptr},  {L"a/./b", nullptr}, {L"a/q", nullptr},
  };
  for (const row& row : rows) EXPECT_EQ(props_find_path(r.tree, row.path), row.found) << row.path;
}

}  // namespace
}  // namespace krel::props
