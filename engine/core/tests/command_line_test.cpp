/*
 * Runs the command-line parser over a table of whole lines and compares the option map and the
 * invalid flag it returns, then checks lookups by name on one parsed line. The table fixes the
 * grammar: a dash starts an option, at most one value follows it, and a repeated option keeps its
 * first value. Stray text sets the flag but leaves the options already found, or still to come, in
 * the map.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/command_line.h"

namespace {

using options = std::map<std::wstring, std::wstring>;

// The flag is separate from the map because junk does not stop the parse: "zentavik junk -a" is
// invalid and still yields option a.
struct line_case {
  const wchar_t* line;  // as GetCommandLineW gives it: program path first
  options expected;
  bool invalid;
};

TEST(command_line, table) {
  const line_case cases[] = {
      {L"zentavik -level_name Level05 -fps", {{L"level_name", L"Level05"}, {L"fps", L""}}, false},
      {L"zentavik -data_prefix \"my data/\"", {{L"data_prefix", L"my data/"}}, false},
      {L"zentavik -log -log", {{L"log", L""}}, false},
      {L"zentavik -log -fullscreen", {{L"log", L""}, {L"fullscreen", L""}}, false},
      {L"zentavik -log\t-window -nosound", {{L"log", L""}, {L"window", L""}, {L"nosound", L""}}, false},
      {L"zentavik -level_name A -level_name B", {{L"level_name", L"A"}}, false},
      {L"zentavik -level_name \"unclosed text", {{L"level_name", L""}}, true},
      {L"zentavik -x \"-y\"", {{L"x", L"-y"}}, false},
      {L"zentavik -level_name -x", {{L"level_name", L""}, {L"x", L""}}, false},
      {L"zentavik --fps", {{L"-fps", L""}}, false},
      {L"zentavik -Log", {{L"Log", L""}}, false},
      {L"zentavik -a 1 - -b 2", {{L"a", L"1"}}, false},  // a lone dash ends the parse
      {L"zentavik -a 1 -", {{L"a", L"1"}}, false},
      {L"zentavik -q \"\"", {{L"q", L""}}, false},
      {L"zentavik -a\t\t1   -b  ", {{L"a", L"1"}, {L"b", L""}}, false},
      {L"zentavik -a 1 2", {{L"a", L"1"}}, true},
      {L"zentavik junk -a", {{L"a", L""}}, true},
      {L"zentavik -a \"x\"y", {{L"a", L"x"}}, true},
      {L"zentavik -a x\"y", {{L"a", L"x\"y"}}, false},  // only a leading quote quotes
      // The program path is not junk, not even with blanks or a dash in it.
      {L"\"/home/a b/my-games/zentavik\" -log", {{L"log", L""}}, false},
      {L"/opt/my-games/zentavik -console", {{L"console", L""}}, false},
      {L"zentavik", {}, false},
      {L"", {}, false},
      {L"zentavik   ", {}, false},
  };
  // A failed row does not end the loop, so one run shows every row that differs, each with its
  // line.
  for (const auto& c : cases) {
    auto parsed = krel::command_line::parse(c.line);
    EXPECT_EQ(parsed.options(), c.expected) << testing::PrintToString(std::wstring(c.line));
    EXPECT_EQ(parsed.invalid(), c.invalid) << testing::PrintToString(std::wstring(c.line));
  }
}

// An option without a value and an absent option both give an empty string, so only has() tells
// them apart. Names are case-sensitive: fps is found, FPS is not.
TEST(command_line, has_and_value) {
  auto cl = krel::command_line::parse(L"zentavik -nosound -level_name Level03 -fps");
  EXPECT_TRUE(cl.has(L"fps"));
  EXPECT_TRUE(cl.has(L"nosound"));
  EXPECT_FALSE(cl.has(L"FPS"));
  EXPECT_FALSE(cl.has(L"nomusic"));
  EXPECT_EQ(cl.value(L"level_name"), L"Level03");
  EXPECT_EQ(cl.value(L"fps"), L"");
  EXPECT_EQ(cl.value(L"absent"), L"");
}

}  // namespace
