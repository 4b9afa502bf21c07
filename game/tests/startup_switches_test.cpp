// The start-up options each switch sets.
#include <gtest/gtest.h>

#include "game/startup/startup_switches.h"

namespace krel {
namespace {

TEST(startup_switches, set_the_options) {
  // A row lists the whole expected result, not just the option its switch sets, so a switch that
  // also changes another option is caught.
  struct row {
    const wchar_t* line;
    const wchar_t* level_name;
    const wchar_t* data_prefix;
    // With both -nomusic and -nosound on the line, no_sound is the result.
    sound_mode sound;
    bool nopreload;
  };
  const row rows[] = {
      {L"zentavik", L"", L"data/", sound_mode::normal, false},
      {L"zentavik -level_name Level05 -nopreload", L"Level05", L"data/", sound_mode::normal, true},
      {L"zentavik -data_prefix \"my data/\" -nomusic", L"", L"my data/", sound_mode::no_music, false},
      {L"zentavik -nomusic -nosound", L"", L"data/", sound_mode::no_sound, false},
      {L"zentavik -nosound -console -log", L"", L"data/", sound_mode::no_sound, false},
      // A switch without its value names nothing.
      {L"zentavik -level_name -window", L"", L"data/", sound_mode::normal, false},
  };
  for (const row& r : rows) {
    // Narrowing character by character is enough because the lines are plain ASCII; the trace
    // names the failing row.
    SCOPED_TRACE(testing::Message() << std::string(r.line, r.line + std::wcslen(r.line)));
    // Options start from their defaults for each row, which is where an unswitched data_prefix
    // gets its "data/".
    startup_options options;
    apply_startup_switches(command_line::parse(r.line), options);
    EXPECT_EQ(options.level_name, r.level_name);
    EXPECT_EQ(options.data_prefix, r.data_prefix);
    EXPECT_EQ(options.sound_mode, r.sound);
    EXPECT_EQ(options.nopreload, r.nopreload);
  }
}

}  // namespace
}  // namespace krel
