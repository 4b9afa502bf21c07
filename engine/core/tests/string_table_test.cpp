// The string table: loading lang.sp, lookups and checked formatting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/string_table.h"
#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"

namespace krel {
namespace {

// The table is one program-wide object that free functions work on, so texts left by one test
// would show up in the next. TearDown empties it before the base fixture takes down its own part.
class string_table : public testing::vfs_fixture {
 protected:
  void TearDown() override {
    string_table_clear();
    vfs_fixture::TearDown();
  }
};

// Gives the message of the std::runtime_error a load raises, so a test can compare the whole text.
// The bool result is dropped, so a load that returns false also reads as "no error"; other
// exception types pass through.
std::string error_of(const std::wstring& path) {
  try {
    load_language(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(string_table, loads_texts_and_answers_lookups) {
  ASSERT_TRUE(load_language(L"t/lang/good.sp"));
  EXPECT_EQ(string_table_get(L"window_title"), L"Zentavik");
  // An unknown key reads as the text "missing", while the empty key reads as an empty text.
  EXPECT_EQ(string_table_get(L"no_such_key"), L"missing");
  EXPECT_EQ(string_table_get(L""), L"");
  // A file that is not there gives false instead of an exception, and the table keeps the earlier
  // texts.
  EXPECT_FALSE(load_language(L"t/lang/absent.sp"));
  EXPECT_EQ(string_table_get(L"window_title"), L"Zentavik");  // kept
}

TEST_F(string_table, a_file_without_texts_loads_and_says_so) {
  log_capture log;
  ASSERT_TRUE(load_language(L"t/lang/empty.sp"));
  EXPECT_EQ(string_table_get(L"window_title"), L"missing");
  EXPECT_TRUE(log.has("error", "string_table: t/lang/empty.sp holds no texts"));
}

TEST_F(string_table, a_second_load_replaces_the_table) {
  ASSERT_TRUE(load_language(L"t/lang/good.sp"));
  ASSERT_TRUE(load_language(L"t/lang/second.sp"));
  EXPECT_EQ(string_table_get(L"window_title"), L"missing");
  EXPECT_EQ(string_table_get(L"other"), L"x");
  // Loading the same file twice works because load_language replaces the table. string_table_load
  // behaves differently: a key that is already present makes it throw, as
  // a_key_added_twice_is_an_error checks.
  ASSERT_TRUE(load_language(L"t/lang/second.sp"));  // not a duplicate of itself
}

TEST_F(string_table, bad_files_are_errors_that_name_the_problem) {
  ASSERT_TRUE(load_language(L"t/lang/good.sp"));
  EXPECT_EQ(error_of(L"t/lang/not_text.sp"), "string_table: 'count' is not a text");
  EXPECT_EQ(error_of(L"t/lang/syntax.sp"),
            "Error loading 't/lang/syntax.sp': t/lang/syntax.sp(2) : error: expecting value, near: ' = \"b\"'\n");
  // A failed load leaves the table as it was.
  EXPECT_EQ(string_table_get(L"window_title"), L"Zentavik");
  EXPECT_EQ(string_table_get(L"title"), L"missing");
}

TEST_F(string_table, a_key_added_twice_is_an_error) {
  string_table_add(L"k", L"first");
  try {
    string_table_add(L"k", L"second");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "string_table: 'k' already exists: first");
  }
  props::props_composite more;
  more[L"k"].set_wstring(L"again");
  // The bulk load follows the same rule as string_table_add, and the text stored first stays in
  // place.
  EXPECT_THROW(string_table_load(more), std::runtime_error);
  EXPECT_EQ(string_table_get(L"k"), L"first");
}

TEST_F(string_table, formats_with_checked_arguments) {
  ASSERT_TRUE(load_language(L"t/lang/good.sp"));
  EXPECT_EQ(string_table_format(L"score", std::wstring(L"Ann"), 12), L"Ann has 12 points");
  EXPECT_EQ(string_table_format(L"score", L"Bo", 3), L"Bo has 3 points");
  // 99.25 is exact in binary and lies halfway between 99.2 and 99.3; the tie goes to the even
  // digit, so one decimal gives 99.2. The "%%" in the text prints a single percent sign.
  EXPECT_EQ(string_table_format(L"ratio", 99.25), L"99.2%");
  // Mended: a text whose conversions do not match is refused, and shown as
  // it stands.
  EXPECT_EQ(string_table_format(L"score", 12, std::wstring(L"Ann")), L"%s has %d points");
  // One argument for two conversions is refused as a whole; the %s is not filled in on its own.
  EXPECT_EQ(string_table_format(L"score", std::wstring(L"Ann")), L"%s has %d points");
  // An int is not converted for %.1f. The refused text comes back raw, so its "%%" stays doubled.
  EXPECT_EQ(string_table_format(L"ratio", 99), L"%.1f%%");
  // The fallback text has no conversions, so the spare argument leaves no trace in the result.
  EXPECT_EQ(string_table_format(L"absent", 1), L"missing");
}

TEST_F(string_table, count_output_is_refused) {
  string_table_add(L"n", L"abc%n");
  int written = 0;
  // An executed %n would store 3, the count of characters before it, through the pointer. The raw
  // text and the untouched zero show that nothing was written.
  EXPECT_EQ(string_table_format(L"n", &written), L"abc%n");
  EXPECT_EQ(written, 0);
}

// Mended: a text longer than the buffer used to end the program.
TEST_F(string_table, long_texts_are_cut_at_the_limit) {
  string_table_add(L"long", L"%s");
  // The limit counts characters without a terminator: a result of exactly that length comes back
  // whole, and one character more loses its last.
  const std::wstring exact(string_table_format_limit, L'a');
  EXPECT_EQ(string_table_format(L"long", exact), exact);
  const std::wstring longer(string_table_format_limit + 1, L'b');
  EXPECT_EQ(string_table_format(L"long", longer), longer.substr(0, string_table_format_limit));

  wchar_t small[4];
  // The failed call returns -1 but still fills the buffer with the raw text: "%s" and its
  // terminator take three of the four places.
  EXPECT_EQ(string_table_vformat(small, 4, L"long", std::span<const port::format_arg>()), -1);  // missing argument
  EXPECT_EQ(std::wstring(small), L"%s");
}

}  // namespace
}  // namespace krel
