#pragma once
// An X server of the test's own (Xvfb), to take away under a running
// program. Its display number comes back through a pipe.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace port::testing {

// The server's process, or -1; display receives ":N".
inline pid_t start_private_x_server(std::string& display) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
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
