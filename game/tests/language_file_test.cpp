// The game's lang.sp, and what start-up does when it is missing or broken.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <physfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/string_table.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/core/vfs/mount_search_path.h"
#include "game/startup/win_main.h"
#include "port/testing/skip_or_fail.h"

namespace {

TEST(language_file, holds_every_text_start_up_needs) {
  ASSERT_TRUE(krel::testing::start_vfs());
  const std::string folder = KREL_SOURCE_DIR "/content/config";
  ASSERT_TRUE(krel::mount_search_path(folder, "/lang_test"));
  krel::testing::default_openers openers;
  ASSERT_TRUE(krel::load_language(L"lang_test/lang.sp"));
  EXPECT_EQ(krel::string_table_get(L"window_title"), L"Zentavik");
  for (const wchar_t* key :
       {L"err_cannot_create_direct3d9", L"err_cannot_create_main_window", L"err_cannot_create_direct3ddevice"}) {
    EXPECT_NE(krel::string_table_get(key), L"missing") << key;
  }
  krel::string_table_clear();
  PHYSFS_unmount(folder.c_str());
}

// The game started from a folder of our own, so its config/ is ours. Both
// failures come before any window, so no display is needed.
class language_start_up : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(KREL_RUN_DIR) + "/zentavik";
    if (::access(exe_.c_str(), X_OK) != 0) SKIP_OR_FAIL("the game is not built");
    char tmpl[] = "/tmp/zentavik-lang-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    std::filesystem::create_directories(dir_ / "config");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Runs the game; returns its exit code, its standard error in err.
  int run(std::string& err, const char* first_switch = "-window", const char* second_switch = nullptr,
          const char* third_switch = nullptr) {
    const std::string err_path = (dir_ / "stderr.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("XDG_DATA_HOME", (dir_ / "home").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
      ::setenv("ZENTAVIK_NO_MESSAGE_BOX", "1", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(97);
      ::execl(exe_.c_str(), exe_.c_str(), first_switch, second_switch, third_switch, nullptr);
      ::_exit(99);
    }
    int status = 0;
    int code = -1;
    for (int i = 0; i < 1000; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (code == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    std::ifstream in(err_path);
    std::stringstream text;
    text << in.rdbuf();
    err = text.str();
    return code;
  }

  std::string exe_;
  std::filesystem::path dir_;
};

TEST_F(language_start_up, a_missing_file_stops_with_failed_to_load_language_file) {
  std::string err;
  EXPECT_EQ(run(err), krel::exit_fatal_error);
  EXPECT_NE(err.find("Failed to load language file"), std::string::npos) << err;
}

TEST_F(language_start_up, a_syntax_error_stops_with_the_error_line) {
  std::ofstream(dir_ / "config" / "lang.sp") << "window_title \"Zentavik\"\nbroken = \"x\"\n";
  std::string err;
  EXPECT_EQ(run(err), krel::exit_fatal_error);
  EXPECT_NE(err.find("Error loading 'config/lang.sp': config/lang.sp(2) : error: expecting value, near: ' = \"x\"'"),
            std::string::npos)
      << err;
}

// The log file sits beside the executable, so the game runs from a copy of
// its own; it stops at the missing lang.sp, after the start-up lines.
TEST_F(language_start_up, log_switch_writes_the_start_up_lines_beside_the_executable) {
  const std::filesystem::path copy = dir_ / "zentavik";
  std::filesystem::copy_file(exe_, copy);
  exe_ = copy.string();
  const std::filesystem::path log_file = dir_ / "zentavik.log";
  std::string err;
  EXPECT_EQ(run(err), krel::exit_fatal_error);
  EXPECT_FALSE(std::filesystem::exists(log_file)) << "no log without -log";

  // "-log" followed by another switch gives both.
  EXPECT_EQ(run(err, "-log", "-fullscreen"), krel::exit_fatal_error);
  std::ifstream in(log_file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_NE(log.find("[debug] module path : " + copy.string()), std::string::npos) << log;
  EXPECT_NE(log.find("[debug] Supported archive: [ZIP], "), std::string::npos) << log;
  EXPECT_NE(log.find("[debug] command line: " + copy.string() + " -log -fullscreen"), std::string::npos) << log;
  EXPECT_NE(log.find("Failed to load language file"), std::string::npos) << log;

  // Junk on the command line is the one thing the parse reports, and it
  // reaches the log although the parse ran before the channels were on.
  EXPECT_EQ(run(err, "-log", "value", "junk"), krel::exit_fatal_error);
  std::ifstream again(log_file);
  std::stringstream second;
  second << again.rdbuf();
  EXPECT_NE(second.str().find("[warning] Invalid command line: " + copy.string() + " -log value junk"),
            std::string::npos)
      << second.str();
}

// A damaged window icon does not stop the game, but it is said: a copy of
// the game with the run folder's content and a broken icon file. On the
// screenless driver start-up ends at the device, after the window.
TEST_F(language_start_up, a_damaged_window_icon_is_reported) {
  const std::filesystem::path run_folder = KREL_RUN_DIR;
  const std::filesystem::path copy = dir_ / "zentavik";
  std::filesystem::copy_file(exe_, copy);
  exe_ = copy.string();
  std::filesystem::remove_all(dir_ / "config");
  for (const char* folder : {"config", "data", "shader"})
    std::filesystem::create_directory_symlink(run_folder / folder, dir_ / folder);
  std::filesystem::create_directories(dir_ / "resources" / "icon");
  std::ofstream(dir_ / "resources" / "icon" / "2000.png") << "not a picture";
  std::string err;
  run(err, "-log", "-window");
  std::ifstream in(dir_ / "zentavik.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[error] Window icon not loaded"), std::string::npos) << text.str();
}

}  // namespace
