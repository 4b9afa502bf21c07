/*
 * Runs format texts through read_format_kinds and compares the string of argument kinds, one
 * letter per argument in order, or expects an error.
 */
#include "tools/content_check/format_kinds.h"

#include <gtest/gtest.h>

namespace krel::content {
namespace {

TEST(format_kinds, reads_the_kind_of_every_conversion) {
  // A '*' width or precision takes an int argument of its own: "%-8ls|%*d|%.*f" reads as s, then
  // ii, then if. "%%" takes none.
  const struct {
    const wchar_t* text;
    const char* kinds;
  } cases[] = {
      {L"Game over", ""},
      {L"Level %d", "i"},
      {L"%d of %d (%.0f%%)", "iif"},
      {L"%d:%02d", "ii"},
      {L"Magnet %.0f s", "f"},
      {L"%s scored %5.1f", "sf"},
      {L"%-8ls|%*d|%.*f", "siiif"},
      {L"%ld %lu %x %c %g %e %S", "iiiiffs"},
      {L"100%% sure", ""},
  };
  for (const auto& c : cases) {
    const format_kinds f = read_format_kinds(c.text);
    EXPECT_EQ(f.kinds, c.kinds) << "text: " << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(f.error, "");
  }
}

TEST(format_kinds, refuses_what_no_caller_can_pass) {
  for (const wchar_t* text : {L"%n", L"done 50%", L"%q", L"%.2"}) {
    EXPECT_NE(read_format_kinds(text).error, "") << testing::PrintToString(std::wstring(text));
  }
}

}  // namespace
}  // namespace krel::content
