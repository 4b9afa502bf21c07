/*
 * Checks two input rules as plain function calls, with no window or input device: the verdict a
 * typed character gets, and the cursor mode that follows from the window state. The mode, 0 or 1,
 * is in turn what cooperative_flags takes, so the second test covers both steps of that choice.
 */
#include <gtest/gtest.h>

#include "game/app/input_rules.h"

namespace krel {
namespace {

// 0x401 and 0x451 are accepted although they lie outside the run 0x410 to 0x44F, so their
// neighbours 0x400, 0x402, 0x450 and 0x452 are listed as well: a range widened to take them in
// would fail here.
TEST(input_rules, character_filter_by_table) {
  const struct {
    wchar_t c;
    char_verdict v;
  } rows[] = {
      {L'a', char_verdict::accept},      {L'Z', char_verdict::accept},   {L'0', char_verdict::accept},
      {L' ', char_verdict::accept},      {L'\r', char_verdict::accept},  {L'\b', char_verdict::accept},
      {L'@', char_verdict::accept},      {0x7E, char_verdict::drop},     {L'^', char_verdict::drop},
      {L'_', char_verdict::drop},        {L'#', char_verdict::drop},     {L'\\', char_verdict::drop},
      {L'|', char_verdict::drop},        {L'&', char_verdict::drop},     {L'{', char_verdict::drop},
      {L'}', char_verdict::drop},        {0, char_verdict::drop},        {0x7F, char_verdict::discard},
      {0x401, char_verdict::accept},     {0x410, char_verdict::accept},  {0x44F, char_verdict::accept},
      {0x451, char_verdict::accept},     {0x400, char_verdict::discard}, {0x402, char_verdict::discard},
      {0x40F, char_verdict::discard},    {0x450, char_verdict::discard}, {0x452, char_verdict::discard},
      {0xE9, char_verdict::discard},     {0x20AC, char_verdict::discard}, {0xD83D, char_verdict::discard},
  };
  // The code is printed in hex, the form the table uses for characters outside ASCII, so a failure
  // can be matched to its row.
  for (const auto& r : rows) EXPECT_EQ(filter_char(r.c), r.v) << std::hex << static_cast<unsigned>(r.c);
}

TEST(input_rules, cursor_mode_per_state) {
  // Full screen always reads DirectInput; windowed only when no pointer is wanted.
  EXPECT_EQ(choose_cursor_mode(true, true), 1);
  EXPECT_EQ(choose_cursor_mode(true, false), 1);
  EXPECT_EQ(choose_cursor_mode(false, false), 1);
  EXPECT_EQ(choose_cursor_mode(false, true), 0);
  EXPECT_EQ(cooperative_flags(1), 5u);
  EXPECT_EQ(cooperative_flags(0), 6u);
}

}  // namespace
}  // namespace krel
