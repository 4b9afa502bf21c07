/*
 * Checks that narrowing keeps the low byte of each unit and widening restores it without sign,
 * with an embedded zero carried through, and that stream output matches the narrowed string.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/text_convert.h"

namespace {

TEST(text_convert, low_byte_narrowing_and_zero_extension) {
  const std::wstring wide{L'a', wchar_t(0xE9), wchar_t(0x416), wchar_t(0xFF), L'\0', L'z'};
  const std::string narrow = krel::to_narrow(wide);
  ASSERT_EQ(narrow.size(), wide.size());
  // The length is given because a plain literal would end at the embedded zero and lose the "z".
  EXPECT_EQ(narrow, std::string("a\xE9\x16\xFF\0z", 6));
  // Bytes above 0x7F widen without sign.
  const std::wstring back = krel::to_wide(narrow);
  EXPECT_EQ(back[1], wchar_t(0xE9));
  EXPECT_EQ(back[3], wchar_t(0xFF));
  EXPECT_EQ(back[2], wchar_t(0x16));  // the high byte of U+0416 is lost
  EXPECT_EQ(krel::to_wide(""), L"");

  std::ostringstream out;
  EXPECT_EQ(&krel::write_wide(out, wide), &out);
  EXPECT_EQ(out.str(), narrow);
}

}  // namespace
