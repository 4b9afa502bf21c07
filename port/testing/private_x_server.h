#pragma once
// An X server of the test's own (Xvfb), to take away under a running
// program. The server dies with the test (even one killed by ctest's
// timeout) and inherits none of its descriptors, so it can hold no lock the
// test was started under.
//
// Its display number is taken with the X lock file of that number, as any X
// server started with a number does, and given back only once the server
// has gone. Xvfb's -displayfd alone takes no lock: servers started and
// stopped at once by parallel tests then came to share a number, and a test
// connected to another test's dying server, or to none.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

inline std::string x_lock_path(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// Takes /tmp/.X<number>-lock for this process, in the X servers' own format
// (the holder's pid in eleven characters), written whole before it appears.
// A lock whose holder has gone is taken over.
inline bool take_x_lock(int number) {
  const std::string lock = x_lock_path(number);
  const std::string temp = "/tmp/.tX" + std::to_string(number) + "-" + std::to_string(::getpid()) + "-lock";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0444);
  if (fd < 0) return false;
  char pid_text[16];
  std::snprintf(pid_text, sizeof pid_text, "%10ld\n", static_cast<long>(::getpid()));
  const bool written = ::write(fd, pid_text, 11) == 11;
  ::close(fd);
  bool taken = false;
  for (int attempt = 0; written && !taken && attempt < 2; ++attempt) {
    if (::link(temp.c_str(), lock.c_str()) == 0) {
      taken = true;
      break;
    }
    if (errno != EEXIST) break;
    const int held = ::open(lock.c_str(), O_RDONLY);
    if (held < 0) continue;  // given back meanwhile
    char text[16] = {};
    const ssize_t n = ::read(held, text, sizeof text - 1);
    ::close(held);
    const long holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    // A half-written lock of another taker has no pid yet: not ours to judge.
    if (holder <= 0 || ::kill(static_cast<pid_t>(holder), 0) == 0 || errno != ESRCH) break;
    ::unlink(lock.c_str());
  }
  ::unlink(temp.c_str());
  return taken;
}

inline void give_back_x_lock(const std::string& display) {
  if (display.size() > 1 && display[0] == ':') ::unlink(x_lock_path(std::atoi(display.c_str() + 1)).c_str());
}

// Ends the server and, once it has gone, gives its number back. SIGKILL
// takes the display away at once, as a crashed server would.
inline void stop_private_x_server(pid_t server, const std::string& display, int signal = SIGTERM) {
  if (server <= 0) return;
  ::kill(server, signal);
  ::waitpid(server, nullptr, 0);
  give_back_x_lock(display);
}

// The server's process, or -1; display receives ":N" once the server
// accepts clients. screen is Xvfb's WxHxD. Stop it with
// stop_private_x_server.
inline pid_t start_private_x_server(std::string& display, const char* screen = "640x480x24") {
  // Far above the numbers people and scripts give their servers, and spread
  // by pid so that parallel tests seldom try the same one.
  constexpr int first = 300, count = 600;
  const int start = static_cast<int>(::getpid() % count);
  for (int k = 0; k < count; ++k) {
    const int number = first + (start + k * 7) % count;
    if (!take_x_lock(number)) continue;
    const std::string name = ":" + std::to_string(number);
    int fds[2];
    if (::pipe(fds) != 0) {
      give_back_x_lock(name);
      return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (null > 2) ::close(null);
      detach_child_from_test(fds[1]);
      // The number is given, so -displayfd only says when clients are
      // accepted.
      ::execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen,
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      give_back_x_lock(name);
      return -1;
    }
    std::string said;
    char buf[16];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) {
        said.append(buf, static_cast<std::size_t>(n));
        if (said.find('\n') != std::string::npos) break;
      }
    ::close(fds[0]);
    if (said.find('\n') != std::string::npos) {
      display = name;
      return pid;
    }
    // The server ended before it listened: Xvfb is missing, or a server
    // that takes no lock holds the number.
    int status = 0;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    give_back_x_lock(name);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return -1;
  }
  return -1;
}

}  // namespace port::testing
