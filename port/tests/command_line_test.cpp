/*
 * Checks that arguments joined into one command line are quoted and escaped as Windows splitting
 * expects, and that a UTF-8 argv reaches GetCommandLineW as wide text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/win32/command_line.h"

namespace {

TEST(command_line_join, quotes_by_the_windows_rules) {
  // A backslash doubles only before a quote, the closing one included: a\"b gets three, two for
  // its own and one that escapes the quote.
  struct {
    std::vector<std::wstring> args;
    std::wstring line;
  } cases[] = {
      {{L"/usr/games/zentavik"}, L"/usr/games/zentavik"},
      {{L"/home/a b/zentavik", L"-log"}, L"\"/home/a b/zentavik\" -log"},
      {{L"z", L"-data_prefix", L"my data/"}, L"z -data_prefix \"my data/\""},
      {{L"z", L""}, L"z \"\""},
      {{L"z", L"a\"b"}, L"z \"a\\\"b\""},
      {{L"z", L"a\\\"b"}, L"z \"a\\\\\\\"b\""},
      {{L"z", L"dir with\\"}, L"z \"dir with\\\\\""},
      {{L"z", L"C:\\plain\\path"}, L"z C:\\plain\\path"},
      {{L"z", L"tab\there"}, L"z \"tab\there\""},
      {{}, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(port::win32::join_command_line(c.args), c.line);
}

TEST(command_line_join, set_from_argv_converts_utf8) {
  char a0[] = "/opt/zentavik";
  char a1[] = "-level_name";
  char a2[] = "Caf\xc3\xa9 1";
  char* argv[] = {a0, a1, a2, nullptr};
  port::win32::set_command_line(3, argv);
  EXPECT_EQ(std::wstring(GetCommandLineW()), L"/opt/zentavik -level_name \"Caf\x00e9 1\"");
}

}  // namespace
