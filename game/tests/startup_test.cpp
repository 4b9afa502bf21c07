#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "game/app/default_window_size.h"
#include "game/state/state_file.h"
#include "game/startup/win_main.h"
#include "port/testing/private_x_server.h"
#include "port/testing/skip_or_fail.h"
#include "port/win32.h"

namespace {

TEST(default_window_size, keeps_four_by_three_and_fits_the_desktop) {
  RECT desk;
  if (!GetWindowRect(GetDesktopWindow(), &desk)) SKIP_OR_FAIL("no display");
  struct row {
    int w, h, width, height;
  } rows[] = {
      {1280, 1024, 1000, 750},  // 5:4
      {1920, 1080, 1124, 843},  // 16:9: 1125 high would not fit
      {1024, 768, 800, 600},
      {2560, 1080, 1124, 843},  // too wide for a 4:3 window of 78 % width
      {1080, 1920, 843, 632},   // portrait
  };
  for (const auto& r : rows) {
    auto s = krel::default_window_size(r.w, r.h);
    EXPECT_EQ(s.width, r.width) << r.w << "x" << r.h;
    EXPECT_EQ(s.height, r.height) << r.w << "x" << r.h;
    EXPECT_LE(s.height, r.h);
    EXPECT_LE(s.width, r.w);
  }
}

// The game itself, run as a player would start it.
class game_process : public ::testing::Test {
 protected:
  std::string exe = std::string(KREL_RUN_DIR) + "/zentavik";
  std::string data_home;

  void SetUp() override {
    if (::access(exe.c_str(), X_OK) != 0) SKIP_OR_FAIL("the game is not built");
    if (!std::getenv("DISPLAY")) SKIP_OR_FAIL("no display");
    char tmpl[] = "/tmp/zentavik-startup-XXXXXX";
    data_home = ::mkdtemp(tmpl);
    // The single-instance lock lives in the runtime folder: with one of its
    // own, another game running on the machine cannot take it from the test.
    // Short, since the instance channel's socket path must fit 108 bytes.
    char runtime_tmpl[] = "/tmp/zrt-XXXXXX";
    ASSERT_NE(::mkdtemp(runtime_tmpl), nullptr);
    runtime_dir = runtime_tmpl;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    saved_runtime_dir = old ? old : "";
    had_runtime_dir = old != nullptr;
    ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
  }
  void TearDown() override {
    if (had_runtime_dir) {
      ::setenv("XDG_RUNTIME_DIR", saved_runtime_dir.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    if (!data_home.empty()) std::system(("rm -rf '" + data_home + "'").c_str());
    if (!runtime_dir.empty()) std::system(("rm -rf '" + runtime_dir + "'").c_str());
  }

  std::string runtime_dir;
  std::string saved_runtime_dir;
  bool had_runtime_dir = false;

  std::string stderr_path() const { return data_home + "/stderr.txt"; }

  pid_t start(const char* force_error = nullptr, const char* display = nullptr) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int err = ::open(stderr_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, STDERR_FILENO);
      ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      ::setenv("ZENTAVIK_NO_MESSAGE_BOX", "1", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (force_error) ::setenv("ZENTAVIK_FORCE_FATAL_ERROR", force_error, 1);
      if (display) ::setenv("DISPLAY", display, 1);
      if (::chdir(KREL_RUN_DIR) != 0) ::_exit(97);
      ::execl(exe.c_str(), exe.c_str(), "-window", nullptr);
      ::_exit(99);
    }
    return pid;
  }

  static int wait_exit(pid_t pid, int seconds = 60) {
    int status = 0;
    for (int i = 0; i < seconds * 50; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }

  // Waits until the running game answers for its window.
  // A loaded machine may take a while to start it.
  static bool window_up() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (FindWindowW(nullptr, krel::running_window_title)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

// One test, so that no other run of the game competes for the mutex.
TEST_F(game_process, exit_codes_for_second_instance_orderly_close_and_fatal_error) {
  pid_t first = start();
  ASSERT_TRUE(window_up());
  EXPECT_EQ(wait_exit(start()), krel::exit_already_running);
  ::kill(first, SIGTERM);  // the desktop asks the program to close
  EXPECT_EQ(wait_exit(first), krel::exit_ok);
  struct stat st {};
  const std::string saved = data_home + "/Quorin/Zentavik/config.stream";
  ASSERT_EQ(::stat(saved.c_str(), &st), 0);
  // A fresh start writes the default file; "-window" has cleared the
  // full-screen default, so it is saved windowed.
  EXPECT_EQ(st.st_size, 390);
  krel::saved_state state;
  krel::load_state_file(std::wstring(saved.begin(), saved.end()), state);
  EXPECT_FALSE(state.fullscreen);
  krel::saved_state defaults;
  defaults.fullscreen = false;
  EXPECT_TRUE(krel::same_stored_state(state, defaults));

  // A profile saved in full screen: "-window" starts windowed, and the
  // windowed setting is saved with the profile kept.
  const std::wstring saved_w(saved.begin(), saved.end());
  krel::saved_state full;
  full.profiles.push_back(krel::profile{});
  full.profiles[0].name = L"\x0416ora";
  full.active_profile_index = 0;
  ASSERT_TRUE(krel::save_state_file(full, saved_w));
  pid_t again = start();
  ASSERT_TRUE(window_up());
  ::kill(again, SIGTERM);
  EXPECT_EQ(wait_exit(again), krel::exit_ok);
  krel::saved_state reloaded;
  krel::load_state_file(saved_w, reloaded);
  EXPECT_FALSE(reloaded.fullscreen);
  ASSERT_EQ(reloaded.profiles.size(), 1u);
  EXPECT_EQ(reloaded.profiles[0].name, L"\x0416ora");

  ::unlink(saved.c_str());
  EXPECT_EQ(wait_exit(start("test")), krel::exit_fatal_error);
  EXPECT_NE(::stat(saved.c_str(), &st), 0);  // a failed run saves nothing
  std::ifstream err(stderr_path());
  const std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Fatal error: Forced fatal error: test"), std::string::npos) << text;
}

}  // namespace

#include "game/startup/dispatch_guard.h"

namespace {

struct nobody : krel::mouse_listener, krel::key_listener, krel::message_hook {
  void move(int, int) override {}
  void button(int, bool) override {}
  void key(int, LPARAM, bool) override {}
  LRESULT message(HWND, UINT, WPARAM, LPARAM, bool&) override { return 0; }
};

TEST(dispatch_guard, an_exception_passing_through_disables_dispatch_and_a_normal_exit_does_not) {
  nobody l;
  krel::main_window w;
  auto fill = [&] {
    w.enabled = true;
    w.mouse = &l;
    w.keys = &l;
    w.hook = &l;
  };
  fill();
  { krel::dispatch_guard g(w); }
  EXPECT_TRUE(w.enabled);
  EXPECT_EQ(w.hook, &l);
  try {
    krel::dispatch_guard g(w);
    throw std::runtime_error("passes through");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(w.enabled);
  EXPECT_EQ(w.mouse, nullptr);
  EXPECT_EQ(w.keys, nullptr);
  EXPECT_EQ(w.hook, nullptr);
}

// The X server goes away under the running game: it ends at once with its
// own code, and the player's state is saved first.
TEST_F(game_process, a_lost_display_saves_the_state_and_ends) {
  std::string display;
  const pid_t server = port::testing::start_private_x_server(display);
  ASSERT_GT(server, 0) << "Xvfb did not start";
  const pid_t game = start(nullptr, display.c_str());
  const bool up = window_up();
  port::testing::stop_private_x_server(server, display, SIGKILL);
  ASSERT_TRUE(up);
  EXPECT_EQ(wait_exit(game), krel::exit_display_lost);
  const std::string saved = data_home + "/Quorin/Zentavik/config.stream";
  struct stat st {};
  ASSERT_EQ(::stat(saved.c_str(), &st), 0) << "config.stream was not saved";
  EXPECT_EQ(st.st_size, 390);
}

}  // namespace
