// Line prefixes, the file, debugger and console sinks, and the set-up.

// GCC 12 flags std::regex's internal std::function copies as maybe
// uninitialised in optimised builds; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/log/log_sinks.h"
#include "port/win32/console.h"

namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
std::tm day(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return t;
}

TEST(prepend_time, formats) {
  // Each field has a different value, so a token that reads the wrong field shows up, and the
  // single digits show the padding with zeros.
  const std::tm t = day(2026, 3, 5, 7, 8, 9);
  struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"$hh:$mm:$ss ", "07:08:09 "},
      {"$dd.$MM.$yyyy $hh:$mm:$ss", "05.03.2026 07:08:09"},
      {"$dd/$MM/$yy", "05/03/26"},
      {"no tokens here", "no tokens here"},
      {"", ""},
      {"$ss $ss", "09 $ss"},             // a repetition stays literal
      {"100% $hh%d%n%s", "100% 07%d%n%s"},  // '%' is plain text
      {"$yyyy/$yy", "2026/$yy"},
      {"$mm$MM", "0803"},
  };
  // Each token is replaced once, so a second "$ss" stays as text. The two year forms share that
  // single use: after "$yyyy" a "$yy" is left alone. Case matters: "$mm" is the minute 08 and
  // "$MM" the month 03.
  for (const auto& c : cases) EXPECT_EQ(krel::prepend_time(c.format).format_time(t), c.expected) << c.format;
}

TEST(prepend_time, prefix_is_cut_at_255_characters) {
  std::string long_format(300, 'a');
  EXPECT_EQ(krel::prepend_time(long_format).format_time(day(2026, 1, 1, 0, 0, 0)).size(), 255u);
}

TEST(prepend_time, puts_the_local_time_in_front) {
  std::string message = "text";
  krel::prepend_time("$hh:$mm:$ss ")("x", message);
  // The current time cannot be known in advance, so only the shape of the prefix is checked.
  EXPECT_TRUE(std::regex_match(message, std::regex(R"(\d\d:\d\d:\d\d text)"))) << message;
}

// A pipe stands in for the debugger or console, so a test can read back the exact bytes. The read
// end does not block, because the write end stays open and a blocking read on an empty pipe would
// wait forever.
struct pipe_fds {
  int r = -1, w = -1;
  pipe_fds() {
    int fds[2];
    if (pipe(fds) == 0) {
      r = fds[0];
      w = fds[1];
      fcntl(r, F_SETFL, O_NONBLOCK);
    }
  }
  ~pipe_fds() {
    close(r);
    close(w);
  }
  // Reads until the pipe is empty, where read() returns -1, so each call gives only what was
  // written since the last one.
  std::string drain() const {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(r, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
};

TEST(log_setup, default_line_reaches_the_debugger_output_as_time_channel_text) {
  krel::log_manager m;
  pipe_fds p;
  port::win32::set_debug_output_fd(p.w);
  // The order numbers decide the layout, since both modifiers write in front: 100 makes "[sound]
  // abc", then 101 puts the time before it.
  m.add_modifier("*", krel::prepend_time("$hh:$mm:$ss "), 101);
  m.add_modifier("*", krel::prefix_category, 100);
  m.add_appender("*", krel::debug_output_appender, 100);
  m.flush_cache();
  krel::log_category sound(m, "sound");
  KREL_LOG(sound, "abc");
  // The debug output is a setting of the whole process, so it goes back to standard error before
  // the pipe is closed.
  port::win32::set_debug_output_fd(2);
  std::string got = p.drain();
  EXPECT_TRUE(std::regex_match(got, std::regex("\\d\\d:\\d\\d:\\d\\d \\[sound\\] abc\n"))) << got;
}

TEST(log_setup, init_log_defaults_installs_prefixes_and_flushes_the_cache) {
  // The process manager: lines logged before the sinks exist come out after.
  if (!krel::log_manager::instance().caching()) GTEST_SKIP() << "needs a fresh process, as ctest runs each test";
  pipe_fds p;
  port::win32::set_debug_output_fd(p.w);
  KREL_LOG(krel::log_game(), "early " << 42);
  // The early line is waiting in the cache and has no prefix yet. The set-up installs the
  // modifiers and the sink before flushing, so it comes out first and with the same prefixes as a
  // later line.
  krel::init_log_defaults();
  KREL_LOG(krel::log_gfx(), "late " << krel::log_wide(L"wide"));
  port::win32::set_debug_output_fd(2);
  std::string got = p.drain();
  EXPECT_TRUE(std::regex_match(got, std::regex("\\d\\d:\\d\\d:\\d\\d \\[game\\] early 42\n"
                                               "\\d\\d:\\d\\d:\\d\\d \\[gfx\\] late wide\n")))
      << got;
  EXPECT_FALSE(krel::log_manager::instance().caching());
}

class temp_folder : public testing::Test {
 protected:
  // The name holds the process id and the test name, which keeps tests run in parallel apart.
  // Leftovers under the same name are deleted first, since the tests depend on which files exist.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("krel_log_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

using log_file = temp_folder;

// The flag for "first line" belongs to one write_to_file and is shared by its copies. If each
// logger had its own, the line from b would empty the file again and "one" would be lost.
TEST_F(log_file, first_line_of_a_run_truncates_then_lines_append) {
  const fs::path file = dir / "zentavik.log";
  {
    std::ofstream old(file);
    old << "line of the previous run\n";
  }
  krel::log_manager m;
  m.flush_cache();
  m.add_appender("*", krel::write_to_file(file.string()), 100);
  krel::log_category a(m, "a"), b(m, "b");
  KREL_LOG(a, "one");
  KREL_LOG(b, "two");  // another logger's copy shares the flag
  // The file is read while the manager is still alive, so each line must have reached it by the
  // time the logging call returns.
  EXPECT_EQ(read(file), "one\ntwo\n");

  // A second appender with another name starts its own file empty.
  const fs::path second = dir / "second.log";
  {
    std::ofstream old(second);
    old << "stale\n";
  }
  m.add_appender("*", krel::write_to_file(second.string()), 100);
  KREL_LOG(a, "three");
  EXPECT_EQ(read(second), "three\n");
  EXPECT_EQ(read(file), "one\ntwo\nthree\n");
}

TEST_F(log_file, unopenable_file_loses_the_line_quietly) {
  krel::log_manager m;
  m.flush_cache();
  // The folder "missing" is never created, so opening fails. This counts as no error: unlike a
  // sink that throws, the line is not sent to standard output.
  m.add_appender("*", krel::write_to_file((dir / "missing" / "x.log").string()), 100);
  krel::log_category a(m, "a");
  testing::internal::CaptureStdout();
  KREL_LOG(a, "lost");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(log_console, error_line_in_bright_red_then_colour_restored) {
  pipe_fds p;
  port::win32::set_console_target(p.w, true);
  {
    krel::log_winconsole console(L"Zentavik [debug console]");
    ASSERT_NE(console.output(), nullptr);
    // Opening the console sets its title through an escape sequence. Draining it here leaves only
    // the log line for the next check.
    EXPECT_EQ(p.drain(), "\033]0;Zentavik [debug console]\007");
    // Declared after the console, so the manager and its appenders are destroyed before it.
    krel::log_manager m;
    m.flush_cache();
    m.add_appender("error", krel::console_appender(console, 12), 100);
    m.add_appender("game", krel::console_appender(console, 15), 100);
    krel::log_category error(m, "error"), game(m, "game"), gfx(m, "gfx");
    // The byte e9 is taken as the character U+00E9 and leaves as the UTF-8 pair c3 a9. Colour 12
    // becomes code 91, bright red, and 15 becomes 97, bright white; each line ends by going back
    // to 37.
    KREL_LOG(error, "bad \xe9");
    EXPECT_EQ(p.drain(), "\033[0;91mbad \xc3\xa9\n\033[0;37m");
    KREL_LOG(game, "ok");
    EXPECT_EQ(p.drain(), "\033[0;97mok\n\033[0;37m");
    KREL_LOG(gfx, "no console appender");
    EXPECT_EQ(p.drain(), "");
  }
  // Closing the console resets the terminal's attributes and clears the standard output handle.
  EXPECT_EQ(p.drain(), "\033[0m");
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
  // The target is also process-wide, so it is set back to standard output before the pipe goes
  // away.
  port::win32::set_console_target(1, isatty(1) != 0);
}

// With a target that is not a terminal the console object has no output handle, and writing to it
// does nothing, so callers need no check of their own.
TEST(log_console, without_a_terminal_nothing_is_shown) {
  pipe_fds p;
  port::win32::set_console_target(p.w, false);
  {
    krel::log_winconsole console(L"title");
    EXPECT_EQ(console.output(), nullptr);
    krel::log_winconsole_write(console, 12, L"x", 1);
  }
  EXPECT_EQ(p.drain(), "");
  port::win32::set_console_target(1, isatty(1) != 0);
}

// Here the manager outlives the console, and its appender stays registered. The appender has to
// notice that the console is gone and drop the line.
TEST(log_console, line_after_the_console_was_deleted_is_dropped) {
  pipe_fds p;
  port::win32::set_console_target(p.w, true);
  krel::log_manager m;
  m.flush_cache();
  krel::log_category error(m, "error");
  {
    krel::log_winconsole console(nullptr);
    m.add_appender("error", krel::console_appender(console, 12), 100);
  }
  // Throws away what the console wrote while opening and closing, so that the last check sees only
  // the late line.
  p.drain();
  KREL_LOG(error, "after shutdown");
  EXPECT_EQ(p.drain(), "");
  port::win32::set_console_target(1, isatty(1) != 0);
}

}  // namespace
