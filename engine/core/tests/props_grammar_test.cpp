// The property language: what each text loads as, and which texts fail with
// which error line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "props_test_support.h"

namespace krel::props {
namespace {

using testing::dump;
using testing::parse_bytes;

struct load_case {
  const char* text;
  const wchar_t* tree;
};

class loads : public ::testing::TestWithParam<load_case> {};

TEST_P(loads, to_the_expected_tree_without_errors) {
  const auto r = parse_bytes(GetParam().text);
  EXPECT_TRUE(r.ok) << r.errors.size();
  EXPECT_EQ(r.errors, L"");
  EXPECT_EQ(dump(r.tree), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    grammar, loads,
    ::testing::Values(
        load_case{"", L"{}"},
        load_case{"  \n\t // only a comment\n /* and\n a block */  ", L"{}"},
        load_case{"a 1 b 2.5 c \"x\" d (1, 2) e { f 3 }", L"{a=i1 b=f2.5 c=\"x\" d=(i1,i2) e={f=i3}}"},
        load_case{"a 1\n", L"{a=i1}"},
        load_case{"a 1 // note\n", L"{a=i1}"},
        load_case{"a/* inline */1", L"{a=i1}"},
        load_case{"a 1 a 2", L"{a=i2}"},
        load_case{"a { x 1 } a { y 2 }", L"{a={y=i2}}"},
        load_case{"a { x 1 } a 5", L"{a=i5}"},
        // Keys in UTF-16 code-unit order, not file order.
        load_case{"b 1 A 2 a 3 _c 4 10 5 9 6", L"{10=i5 9=i6 A=i2 _c=i4 a=i3 b=i1}"},
        load_case{"base { x 1 y 2 } d : base { y 3 }", L"{base={x=i1 y=i2} d={x=i1 y=i3}}"},
        load_case{"d : missing { }", L"{d={}}"},
        load_case{"g { base { x 1 } } d : /g//base/ { }", L"{d={x=i1} g={base={x=i1}}}"},
        // A base may be the enclosing composite, or the value being replaced.
        load_case{"x { a 1 y : x { b 2 } }", L"{x={a=i1 y={a=i1 b=i2}}}"},
        load_case{"x { a 1 } x : x { b 2 }", L"{x={a=i1 b=i2}}"},
        load_case{"c 0xFF0000FF", L"{c=i-16776961}"},
        load_case{"c 0xff", L"{c=i255}"},
        load_case{"c 1e3", L"{c=f1000}"},
        load_case{"c .5", L"{c=f0.5}"},
        load_case{"c 5.", L"{c=f5}"},
        load_case{"c -2.5e-1", L"{c=f-0.25}"},
        load_case{"c 5", L"{c=i5}"},
        load_case{"c -7 d +3", L"{c=i-7 d=i3}"},
        load_case{"c 2147483647 d -2147483648", L"{c=i2147483647 d=i-2147483648}"},
        load_case{"s \"a\\tb\"", L"{s=\"a\tb\"}"},
        load_case{"s \"a\\\\\"", L"{s=\"a\\\"}"},
        load_case{"s \"\\q\\b\\n\\r\"", L"{s=\"q\b\n\r\"}"},
        load_case{"s \"one\ntwo\"", L"{s=\"one\ntwo\"}"},
        load_case{"s \"\"", L"{s=\"\"}"},
        load_case{"s \"a // b /* c\"", L"{s=\"a // b /* c\"}"},
        load_case{"v $pi", L"{v=~}"},
        load_case{"v $PI/x", L"{v=~}"},
        load_case{"a ((1, 2), 3, (\"s\", (4.5)))", L"{a=((i1,i2),i3,(\"s\",(f4.5)))}"},
        load_case{"a ($PI, $none)", L"{a=(f3.14159,~)}"},
        load_case{"1.x_ 2", L"{1.x_=i2}"},
        load_case{"height 32", L"{height=i32}"},
        // Line ends: CR LF and LF CR become LF; a lone CR is white space.
        load_case{"a 1\r\nb \"x\r\ny\"\n\rc 3\rd 4", L"{a=i1 b=\"x\ny\" c=i3 d=i4}"},
        load_case{"\xEF\xBB\xBF" "a 1", L"{a=i1}"}));

TEST(props_grammar, pi_is_the_float_with_the_exact_bits) {
  const auto r = parse_bytes("v $PI");
  ASSERT_TRUE(r.ok);
  const props_value& v = r.tree.at(L"v");
  ASSERT_EQ(v.kind(), props_kind::float_value);
  float f = v.float_payload();
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(bits, 0x40490FDBu);
}

TEST(props_grammar, utf8_text_becomes_utf16_units) {
  const auto r = parse_bytes("s \"Gr\xC3\xB6\xC3\x9F" "e \xF0\x9F\x98\x80\"");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(*r.tree.at(L"s").wstring_payload(), std::wstring(L"Gr\u00F6\u00DFe ") + wchar_t(0xD83D) + wchar_t(0xDE00));
}

struct fail_case {
  const char* text;
  const wchar_t* errors;  // the whole error text
};

class fails : public ::testing::TestWithParam<fail_case> {};

TEST_P(fails, with_the_error_lines) {
  const auto r = parse_bytes(GetParam().text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    grammar, fails,
    ::testing::Values(
        fail_case{"a = 5", L"x.sp(1) : error: expecting value, near: ' = 5'\n"},
        fail_case{"a 1\nb 2\nc = 3\nd 4", L"x.sp(3) : error: expecting value, near: ' = 3'\n"},
        // The digits left behind then read as the next name.
        fail_case{"c 99999999999", L"x.sp(1) : error: expecting value, near: ' 99999999999'\n"
                                   L"x.sp(1) : error: expecting value, near: ''\n"},
        fail_case{"c 0x100000000", L"x.sp(1) : error: invalid number, near: '100000000'\n"
                                   L"x.sp(1) : error: expecting value, near: ''\n"},
        fail_case{"a ()", L"x.sp(1) : error: expecting value, near: ' ()'\n"},
        // An error reported at the very end of the text fails the load too.
        fail_case{"a (1, 2", L"x.sp(1) : error: no matching closing brace for array, near: ''\n"},
        fail_case{"a { b 1", L"x.sp(1) : error: unmatched brace, near: ''\n"},
        fail_case{"a", L"x.sp(1) : error: expecting value, near: ''\n"},
        // A typo in the middle of a file is not silently a default.
        fail_case{"speed b 5\nsize 3", L"x.sp(1) : error: expecting value, near: ' b 5'\n"},
        fail_case{"= 5", L"x.sp(1) : error: invalid statement, near: '= 5'\n"},
        // Stops at text no statement can start with; no alternative fired.
        fail_case{"a 1 }", L"x.sp(1) : error: expecting statement, near: '}'\n"},
        fail_case{"a 1 // no line feed", L"x.sp(1) : error: expecting statement, near: '// no line feed'\n"},
        fail_case{"a 1 /* open", L"x.sp(1) : error: expecting statement, near: '/* open'\n"},
        fail_case{"c 0XFF", L"x.sp(1) : error: expecting value, near: ''\n"},
        fail_case{"s \"open", L"x.sp(1) : error: expecting value, near: ' \"open'\n"},
        fail_case{"a (1, { b 2 })", L"x.sp(1) : error: a section cannot be an array element, near: ' { b 2 })'\n"
                                    L"x.sp(1) : error: no matching closing brace for array, near: '{ b 2 })'\n"},
        fail_case{"a : b", L"x.sp(1) : error: expecting value, near: ' : b'\n"},
        // A float cannot hold these; they are not silently infinite.
        fail_case{"a 1\nb 1e39", L"x.sp(2) : error: number out of range, near: '1e39'\n"},
        fail_case{"b -1e39", L"x.sp(1) : error: number out of range, near: '-1e39'\n"},
        fail_case{"b 1e400", L"x.sp(1) : error: number out of range, near: '1e400'\n"},
        fail_case{"b (1, 2.5e-2, 1e40)", L"x.sp(1) : error: number out of range, near: '1e40)'\n"}));

// Mended: after an error the pending value used to be stale, so the next
// statement popped a stack it had not pushed.
TEST(props_grammar, an_error_leaves_no_stale_value_behind) {
  {
    const auto r = parse_bytes("a (1) b = 5");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dump(r.tree), L"{a=(i1) b=~}");
    EXPECT_EQ(r.errors, L"x.sp(1) : error: expecting value, near: ' = 5'\n");
  }
  {
    const auto r = parse_bytes("x { a { } b } c 1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dump(r.tree), L"{c=i1 x={a={} b=~}}");
    EXPECT_EQ(r.errors, L"x.sp(1) : error: expecting value, near: ' } c 1'\n");
  }
  {
    // A nested array that fails half-way does not replace the one around it.
    const auto r = parse_bytes("a (1, (ne");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dump(r.tree), L"{a=(i1)}");
  }
  {
    const auto r = parse_bytes("a { } } b 1 } c { d 0x } e 2");
    EXPECT_FALSE(r.ok);
  }
}

TEST(props_grammar, deep_nesting_is_an_error_not_a_crash) {
  const std::string arrays = "a " + std::string(5000, '(') + "1";
  const auto r = parse_bytes(arrays);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.errors.find(L"error: nesting too deep"), std::wstring::npos);

  std::string composites;
  for (int i = 0; i < 5000; ++i) composites += "a { ";
  const auto c = parse_bytes(composites);
  EXPECT_FALSE(c.ok);
  EXPECT_NE(c.errors.find(L"error: nesting too deep"), std::wstring::npos);

  const std::string fine = "a " + std::string(150, '(') + "1" + std::string(150, ')');
  EXPECT_TRUE(parse_bytes(fine).ok);
}

TEST(props_grammar, hostile_files_stay_small) {
  // Every name lacks its value: the first hundred errors are kept.
  std::string names;
  for (int i = 0; i < 5000; ++i) names += "a ";
  const auto r = parse_bytes(names);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), L'\n'), 101);
  EXPECT_NE(r.errors.find(L"x.sp(1) : error: too many errors, near: '"), std::wstring::npos);

  // Each statement copies x into itself, doubling it.
  std::string doubling = "x { a 1 } ";
  for (int i = 0; i < 60; ++i) doubling += "x : x { k" + std::to_string(i) + " : x { } } ";
  const auto d = parse_bytes(doubling);
  EXPECT_FALSE(d.ok);
  EXPECT_NE(d.errors.find(L"error: base path copies too much"), std::wstring::npos);
}

TEST(props_grammar, byte_order_prefix) {
  // EF not followed by BB BF: the file is not UTF-8.
  try {
    parse_bytes(std::string("\xEF\xBB\x00 a 1", 7));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "krel::props::append_from_range requires UTF-8 encoded file");
  }
  // Two bytes are decoded without the check: the lone lead byte is no name
  // character, so the text is refused, not read as a key.
  const auto two = parse_bytes("\xEF" "a");
  EXPECT_FALSE(two.ok);
  EXPECT_TRUE(two.tree.empty());
  EXPECT_NE(two.errors.find(L"x.sp(1) : error: invalid statement"), std::wstring::npos) << two.errors;
}

TEST(props_grammar, the_error_line_uses_the_name_given) {
  const auto r = parse_bytes("a = 1", L"config/lang.sp");
  EXPECT_EQ(r.errors, L"config/lang.sp(1) : error: expecting value, near: ' = 1'\n");
}

}  // namespace
}  // namespace krel::props
