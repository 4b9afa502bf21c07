// The check over a copy of the built run folder with faults put in: it must
// fail and name each fault and where it was referred to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "port/testing/skip_or_fail.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and multi-byte characters as they are, so a file changes only where
// a case edits it. A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The configuration and shaders copied (they are what the cases change),
// the rest of the run folder linked.
class broken_run_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path run = KREL_RUN_DIR;
    if (!fs::exists(run / "config" / "lang.sp")) SKIP_OR_FAIL("the run folder is not built");
    // The process id keeps test runs going at the same time out of each other's folder. Until this
    // assignment the member is empty, which is how TearDown knows there is nothing to delete.
    folder = fs::temp_directory_path() / ("zentavik-content-check-test-" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id has to go first: the copies and the
    // link below throw when their targets already exist.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(run / "config", folder / "config", fs::copy_options::recursive);
    fs::copy(run / "shader", folder / "shader", fs::copy_options::recursive);
    // Writing through this link would change the real run folder, so cases may edit only files
    // under config and shader.
    fs::create_directory_symlink(run / "data", folder / "data");
  }
  void TearDown() override {
    // remove_all deletes the data link itself and does not follow it, so the built data stays.
    if (!folder.empty()) fs::remove_all(folder);
  }

  // The check's exit status and what it printed.
  std::pair<int, std::string> run_check() {
    // The quotes keep a temporary path with spaces in one argument. popen captures standard output
    // only, hence the redirection that brings error output into the same string.
    const std::string command = std::string(CONTENT_CHECK_PATH) + " '" + folder.string() + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), p)) output.append(buffer.data(), n);
    // Read only after the pipe is drained to its end. A check killed by a signal has no exit code
    // and gives -1, which matches neither 1 nor 77 in the test.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
  }

  fs::path folder;
};

TEST_F(broken_run_folder, each_fault_fails_the_check_with_its_name_and_place) {
  const struct {
    const char* fault;
    const char* file;  // in the copied folder
    const char* find;  // empty: append
    const char* replace;
    // Searched for as a substring of the whole output, so it may leave out the start of a printed
    // line.
    const char* expected_line;
  } cases[] = {
      {"a material's missing texture", "config/materials.sp", "",
       "\nbroken.look {\n  effect \"mesh\"\n  tex_0 \"no/such_texture\"\n}\n",
       "config/materials.sp: broken.look tex_0: texture 'no/such_texture': not found or unreadable: the error texture "
       "stands in"},
      {"an effect without a technique the code switches to", "shader/igui.fx", "technique t_write_z",
       "technique t_write_depth", "effect 'igui': has no technique 't_write_z'"},
      {"a text the code asks for missing from lang.sp", "config/lang.sp", "stats_title ", "stats_heading ",
       "game/screens/game/game_screen.cpp: text 'stats_title': not in config/lang.sp"},
      {"a text whose conversion does not match the argument", "config/lang.sp", "\"Level %d\"", "\"Level %s\"",
       "text 'start_level': its conversions read 's' but the code passes 'i'"},
      {"a brick class naming a missing sound", "config/brick_config.sp", "\"sound/brick_hit\"",
       "\"sound/no_such_hit\"", "hit_sound: sound 'sound/no_such_hit': not found"},
      {"a shot's missing mesh", "config/projectile_config.sp", "\"shot/rocket\"", "\"shot/no_rocket\"",
       "config/projectile_config.sp: rocket mesh: mesh 'shot/no_rocket': not found or unreadable: the error mesh "
       "stands in"},
      {"a material that materials.sp lacks", "config/ball_config.sp", "\"ball.chrome\"", "\"ball.nothing\"",
       "config/ball_config.sp: plain material: material 'ball.nothing': not in config/materials.sp"},
      {"a character no font has a glyph for", "config/lang.sp", "\"Game over\"", "\"Game over \u2713\"",
       "font 'centurygothic': has no glyph for \"\u2713\" of config/lang.sp (as in 'game_over')"},
      {"a particle effect nobody defines", "config/brick_config.sp", "\"brick_burst\"", "\"brick_nothing\"",
       "expl_effect: particle effect 'brick_nothing': no effect of that name"},
  };
  // The faults are independent of one another: all go in, one run must name
  // each of them.
  for (const auto& c : cases) {
    // Each case reads the file afresh and writes it back, so faults in one file add up:
    // config/lang.sp collects three of them, config/brick_config.sp two.
    const fs::path file = folder / c.file;
    std::string text = read_file(file);
    if (*c.find == '\0') {
      text += c.replace;
    } else {
      const std::size_t at = text.find(c.find);
      // Without this stop, a pattern that has vanished from the shipped file would leave no fault
      // in place, and the failure would show up later as a missing report.
      ASSERT_NE(at, std::string::npos) << c.find << " not in " << c.file;
      // Only the first occurrence changes. For example "Level %d" becomes "Level %s", so the text
      // reads 's' where the code passes 'i'.
      text.replace(at, std::string(c.find).size(), c.replace);
    }
    write_file(file, text);
  }
  const auto [status, output] = run_check();
  // Exit status 77 means the check had no display to run on, so it must be sorted out before the
  // comparison with 1.
  if (status == 77) {
    SKIP_OR_FAIL("no display");
    return;
  }
  EXPECT_EQ(status, 1) << output;
  for (const auto& c : cases) EXPECT_NE(output.find(c.expected_line), std::string::npos) << c.fault << "\n" << output;
}

}  // namespace
