#pragma once
// An X server of the test's own (Xvfb), to take away under a running
// program. Its display number comes back through a pipe. The server dies
// with the test (even one killed by ctest's timeout) and inherits none of
// its descriptors, so it can hold no lock the test was started under.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace port::testing {

// In a child between fork and exec: SIGKILL when the test goes away, and
// nothing open above stderr but keep_fd (moved to 3 when given).
inline void detach_child_from_test(int keep_fd = -1) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) ::_exit(126);  // the test is already gone
  int first_closed = 3;
  if (keep_fd >= 0) {
    if (keep_fd != 3) {
      ::dup2(keep_fd, 3);
      ::close(keep_fd);
    }
    first_closed = 4;
  }
  ::close_range(unsigned(first_closed), ~0U, 0);
}

// The server's process, or -1; display receives ":N". screen is Xvfb's
// WxHxD.
inline pid_t start_private_x_server(std::string& display, const char* screen = "640x480x24") {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2) ::close(null);
    detach_child_from_test(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen,
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char buf[16] = {};
  const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  if (n <= 0) return -1;
  display = ":" + std::string(buf, static_cast<std::size_t>(n));
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  return pid;
}

}  // namespace port::testing
