// A program whose X server goes away ends at once through its own
// handler, instead of Xlib's exit() hanging in destructors while another
// thread waits on the layer's objects.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "port/display_lost.h"
#include "port/testing/private_x_server.h"
#include "port/win32.h"

namespace {

// Set before the fork, so parent and child agree on the path. The file is how the child shows that
// its handler ran.
std::string marker_path;

// Runs in the child once the display is lost. The returned 7 becomes the exit status that the
// parent checks.
int save_and_leave() {
  const int fd = ::open(marker_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) ::close(fd);
  return 7;
}

LRESULT CALLBACK plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The game's side: a window on the display, a thread waiting on a layer
// event as the mouse reader does, and the message loop. Says "r" once up.
[[noreturn]] void run_game_child(const std::string& display, int ready) {
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  // Installed before the window is created, so that a loss during start-up goes through it too.
  port::set_display_lost_handler(save_and_leave);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = L"display-lost-test";
  // Distinct exit codes show which step failed. No "r" is written then, and the parent reports the
  // status.
  if (!RegisterClassExW(&wc)) ::_exit(20);
  HWND w = CreateWindowExW(0, L"display-lost-test", L"lost", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
  if (!w) ::_exit(21);
  ShowWindow(w, SW_SHOW);
  HANDLE never = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The event is never signalled, so this thread stays blocked until the process ends; joining it
  // would hang.
  std::thread waiter([never] { WaitForSingleObject(never, INFINITE); });
  waiter.detach();
  (void)!::write(ready, "r", 1);
  for (;;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(5);
  }
}

TEST(display_lost, the_process_ends_through_its_handler) {
  marker_path = ::testing::TempDir() + "display_lost_" + std::to_string(::getpid());
  ::unlink(marker_path.c_str());
  std::string display;
  const pid_t server = port::testing::start_private_x_server(display);
  ASSERT_GT(server, 0) << "Xvfb did not start";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    run_game_child(display, ready[1]);
  }
  ::close(ready[1]);
  char c = 0;
  // Gives 1 once the child is up. If the child dies first it gives 0, because the parent has
  // closed its own copy of the write end.
  const ssize_t got = ::read(ready[0], &c, 1);
  ::close(ready[0]);
  if (got != 1) {
    int status = 0;
    ::waitpid(child, &status, 0);
    port::testing::stop_private_x_server(server, display, SIGKILL);
    FAIL() << "the window never opened (the child's status " << status << ")";
  }
  const pid_t game = child;

  // SIGKILL leaves the server no chance to shut down in order; the connection simply breaks.
  port::testing::stop_private_x_server(server, display, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  pid_t done = 0;
  // waitpid with WNOHANG gives 0 while the child still runs. Polling against a deadline turns a
  // hang into a failure.
  while ((done = ::waitpid(game, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    FAIL() << "the process was still running 30 seconds after its display went away";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  // The status alone could come from elsewhere; the file shows that the handler itself ran.
  EXPECT_EQ(::access(marker_path.c_str(), F_OK), 0) << "the handler did not run";
  ::unlink(marker_path.c_str());
}

}  // namespace
