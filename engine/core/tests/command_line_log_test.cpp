// The "Invalid command line" warning: logged for real junk only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/log/log_manager.h"

namespace {

// The vector is shared by both tests and outlives each of them, so a test must clear it before
// parsing.
std::vector<std::string>& warnings() {
  static std::vector<std::string> lines;
  return lines;
}

// The appender goes into the process-wide manager, so it is added only once; a second copy would
// record each warning twice. Flushing ends caching, after which a warning reaches the vector
// during the parse itself.
void capture_warnings() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  krel::add_log_appender("warning", [](const std::string&, const std::string& m) { warnings().push_back(m); }, 100);
  krel::log_manager::instance().flush_cache();
}

TEST(command_line_warning, normal_start_logs_nothing) {
  capture_warnings();
  warnings().clear();
  krel::command_line::parse(L"\"/home/player/my games/zentavik\" -log -console -level_name Level05");
  EXPECT_TRUE(warnings().empty());
}

TEST(command_line_warning, junk_logs_the_whole_line_narrowed) {
  capture_warnings();
  warnings().clear();
  krel::command_line::parse(L"zentavik -log stray \x00e9\x0416");
  ASSERT_EQ(warnings().size(), 1u);
  // Narrowing keeps the low byte of each character: 0x00e9 fits and stays e9, while 0x0416 becomes
  // 16.
  EXPECT_EQ(warnings()[0], "Invalid command line: zentavik -log stray \xe9\x16\n");
}

}  // namespace
